/*
 * Passes the client's events to its additions in the order MakeAdditions gave them, and turns
 * their command rows into menu entries, hints and routes. Notices go to every part, while the
 * questions whether the catalog may be replaced or the window closed end at the first no. Hints
 * and routes draw on EveryRow, so a command shared by several menus appears once in them.
 */
#include "shell/addition.h"

#include <set>
#include <stdexcept>

TAdditions::TAdditions(TVkClient& client) : parts_(MakeAdditions(client)) {}

TAdditions::~TAdditions() = default;

// Compares the object's own class exactly, so asking for a base class does not find a derived one.
// A missing kind throws, so callers need no null check.
TAddition& TAdditions::Find(const std::type_info& kind) const {
  for (const auto& part : parts_) {
    TAddition& addition = *part;
    if (typeid(addition) == kind) return addition;
  }
  throw std::logic_error(std::string("no addition of kind ") + kind.name());
}

void TAdditions::CatalogShown() {
  for (const auto& part : parts_) part->CatalogShown();
}
void TAdditions::CatalogReplaced(const std::vector<int16_t>& matched) {
  for (const auto& part : parts_) part->CatalogReplaced(matched);
}
void TAdditions::ListFilled() {
  for (const auto& part : parts_) part->ListFilled();
}
void TAdditions::CommandDone() {
  for (const auto& part : parts_) part->CommandDone();
}
void TAdditions::BeforeStep() {
  for (const auto& part : parts_) part->BeforeStep();
}
void TAdditions::ChoiceChanged() {
  for (const auto& part : parts_) part->ChoiceChanged();
}
void TAdditions::ListFocusChanged() {
  for (const auto& part : parts_) part->ListFocusChanged();
}
void TAdditions::FontChanged(const TFont& font) {
  for (const auto& part : parts_) part->FontChanged(font);
}
bool TAdditions::CanReplaceCatalog() {
  // Parts after the first refusal are not asked, so none may rely on being asked; with no parts
  // the answer is yes.
  for (const auto& part : parts_)
    if (!part->CanReplaceCatalog()) return false;
  return true;
}
bool TAdditions::CanClose() {
  for (const auto& part : parts_)
    if (!part->CanClose()) return false;
  return true;
}
void TAdditions::WriteSettings(TSettingsWrites& writes) const {
  for (const auto& part : parts_) part->WriteSettings(writes);
}

namespace {

// Every row once: the families', then the windows' own that no family has.
template <class Visit>
void EveryRow(Visit visit) {
  // The first row seen with an id wins, so a family's row stands over a window's row with the same
  // id.
  std::set<unsigned> seen;
  for (std::span<const TAdditionCommand> family : AdditionFamilies())
    for (const TAdditionCommand& row : family)
      if (seen.insert(row.Id).second) visit(row);
  for (const TWindowMenu& menu : AdditionWindowMenus())
    for (const TAdditionCommand& row : menu.Rows)
      if (seen.insert(row.Id).second) visit(row);
}

}  // namespace

std::vector<TMenuEntry> ContextMenuEntries() {
  std::vector<TAdditionCommand> all;
  for (std::span<const TAdditionCommand> family : AdditionFamilies())
    all.insert(all.end(), family.begin(), family.end());
  return ContextMenuEntries(all);
}

std::vector<TMenuEntry> ContextMenuEntries(std::span<const TAdditionCommand> rows) {
  std::vector<TMenuEntry> entries;
  // Null until the first row, so no separator leads the menu. Groups compare by text with the row
  // before: A, A, B gives one separator, but A, B, A gives two, so a group's rows must stand
  // together.
  const char* group = nullptr;
  for (const TAdditionCommand& row : rows) {
    if (group && std::string_view(group) != row.Group) entries.push_back({0, MF_SEPARATOR, 0, nullptr});
    group = row.Group;
    entries.push_back({0, 0, row.Id, row.Text});
  }
  return entries;
}

std::vector<TStringEntry> AdditionHints() {
  std::vector<TStringEntry> hints;
  EveryRow([&](const TAdditionCommand& row) { hints.push_back({row.Id, row.Hint}); });
  return hints;
}

std::span<const TCommandRow<TVkClient>> AdditionRoutes() {
  // Built on the first call and kept for the program's life, which keeps the returned span valid.
  static const std::vector<TCommandRow<TVkClient>> kRoutes = [] {
    std::vector<TCommandRow<TVkClient>> all;
    EveryRow([&](const TAdditionCommand& row) { all.push_back({row.Id, row.Id, row.Handler, row.Enabler}); });
    return all;
  }();
  return kRoutes;
}
