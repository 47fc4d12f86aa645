// The program's additions: what it offers beyond the catalog's own windows
// and menus, each one object the catalog client owns (TAdditions), told of
// what the client does through a few hooks, with its commands as rows of
// one declarative table (TAdditionCommand). The list of additions is
// addition_list.cpp; docs/architecture.md says how to add one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/command_table.h"
#include "platform/module.h"

class TFont;
class TSettingsWrites;
class TVkClient;

// One command of the list window's context menu: everything the program
// derives its menu item, hint, routing and checks from. Its help topic is
// "== ID" of velko.hlp, the help context number being the id.
struct TAdditionCommand {
  unsigned Id;        // a CM_ name of resources/ids.h, 700..799
  const char* Group;  // rows of one group stand together; a separator parts two groups
  const char* Text;   // the item with its mnemonic (UTF-8; "\t" before a key's name)
  const char* Hint;   // the status bar's text while the item is highlighted (UTF-8)
  TRowFunction<void(TVkClient& client, unsigned id)> Handler;
  TRowFunction<void(TVkClient& client, TCommandEnabler& ce)> Enabler;
};

// One addition. The hooks are called by the client, every addition in the
// order of addition_list.cpp; each does nothing unless overridden.
class TAddition {
 public:
  explicit TAddition(TVkClient& client) : client_(client) {}
  virtual ~TAddition() = default;
  TAddition(const TAddition&) = delete;
  TAddition& operator=(const TAddition&) = delete;

  // The catalog windows have been made: what the last run kept returns.
  virtual void CatalogShown() {}
  // Another catalog took the loaded one's place (TVkClient::ReloadCatalog):
  // `matched` holds, for each record of the one before, the record it was
  // found again as, or -1. The list has been filled from the new catalog.
  virtual void CatalogReplaced(const std::vector<int16_t>& matched) { (void)matched; }
  // Another catalog, read well, is about to take the loaded one's place:
  // false keeps the loaded one, as the user answered a question of the
  // addition's.
  virtual bool CanReplaceCatalog() { return true; }
  // The list was filled anew from the current slot.
  virtual void ListFilled() {}
  // A command of the client has run: show the state it left.
  virtual void CommandDone() {}
  // A step is about to be taken (TVkClient::RunStep).
  virtual void BeforeStep() {}
  // The list's chosen line changed.
  virtual void ChoiceChanged() {}
  // The list gained or lost the keyboard focus.
  virtual void ListFocusChanged() {}
  virtual void FontChanged(const TFont& font) { (void)font; }
  // The close query, before its writes: false keeps the program open, as
  // the user answered a question of the addition's.
  virtual bool CanClose() { return true; }
  // The close query's batch; an addition's keys go to [Extras].
  virtual void WriteSettings(TSettingsWrites& writes) const { (void)writes; }

 protected:
  TVkClient& Client() const { return client_; }

 private:
  TVkClient& client_;
};

// The client's additions, one of each kind, made with the client.
class TAdditions {
 public:
  explicit TAdditions(TVkClient& client);
  ~TAdditions();

  // The addition of kind T (one listed in addition_list.cpp).
  template <class T>
  T& Get() const {
    return static_cast<T&>(Find(typeid(T)));
  }

  void CatalogShown();
  void CatalogReplaced(const std::vector<int16_t>& matched);
  bool CanReplaceCatalog();
  void ListFilled();
  void CommandDone();
  void BeforeStep();
  void ChoiceChanged();
  void ListFocusChanged();
  void FontChanged(const TFont& font);
  bool CanClose();
  void WriteSettings(TSettingsWrites& writes) const;

 private:
  TAddition& Find(const std::type_info& kind) const;
  std::vector<std::unique_ptr<TAddition>> parts_;
};

// Defined with the list of additions (addition_list.cpp), in its order:
// one of each addition, and each one's command rows.
std::vector<std::unique_ptr<TAddition>> MakeAdditions(TVkClient& client);
std::span<const std::span<const TAdditionCommand>> AdditionFamilies();
// The context menus of the additions' own windows: a menu id and the rows
// it offers. Rows of no family (a window's commands on its own lines) are
// routed, hinted and helped as the families' are.
struct TWindowMenu {
  unsigned Id;
  std::span<const TAdditionCommand> Rows;
};
std::span<const TWindowMenu> AdditionWindowMenus();

// What the program derives from the rows: the list window's context menu
// (a separator between groups), the hint of each command, and the routing
// rows of the client's command table.
std::vector<TMenuEntry> ContextMenuEntries();
// The same for some rows only: a window's own context menu.
std::vector<TMenuEntry> ContextMenuEntries(std::span<const TAdditionCommand> rows);
std::vector<TStringEntry> AdditionHints();
std::span<const TCommandRow<TVkClient>> AdditionRoutes();
