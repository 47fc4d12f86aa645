// A window's command table: rows that bind a command id (or a run of ids,
// for a family driven by one function) to a handler and an enable rule.
// The table is assembled from row arrays, so each family of commands can
// keep its rows in its own source file.
#pragma once

#include <span>
#include <vector>

#include "platform/window.h"

template <class T>
struct TCommandRow {
  unsigned First;
  unsigned Last;                                   // == First for one command
  void (*Handler)(T& self, unsigned id);           // null: an enable rule only
  void (*Enabler)(T& self, TCommandEnabler& ce);   // null: enabled
};

template <class T>
class TCommandTable {
 public:
  using Row = TCommandRow<T>;

  void Add(std::span<const Row> rows) { Families.push_back(rows); }

  const Row* FindHandler(unsigned id) const { return Find(id, [](const Row& r) { return r.Handler != nullptr; }); }
  const Row* FindEnabler(unsigned id) const { return Find(id, [](const Row& r) { return r.Enabler != nullptr; }); }

  // True when the id has a handler here; it has run.
  bool Dispatch(T& self, unsigned id) const {
    const Row* row = FindHandler(id);
    if (!row) return false;
    row->Handler(self, id);
    return true;
  }

  // A command without a handler is not answered for (and so grayed), even
  // when an enable rule names it.
  bool Enable(T& self, TCommandEnabler& ce) const {
    if (!FindHandler(ce.GetId())) return false;
    if (const Row* rule = FindEnabler(ce.GetId())) rule->Enabler(self, ce);
    else ce.Enable(true);
    return true;
  }

  // Every id that more than one row handles (a table mistake).
  std::vector<unsigned> DuplicateHandlers() const {
    std::vector<unsigned> dups;
    std::vector<unsigned> seen;
    for (const auto& family : Families)
      for (const Row& r : family)
        if (r.Handler)
          for (unsigned id = r.First; id <= r.Last; ++id) {
            for (unsigned s : seen)
              if (s == id) dups.push_back(id);
            seen.push_back(id);
          }
    return dups;
  }

 private:
  template <class Pred>
  const Row* Find(unsigned id, Pred pred) const {
    for (const auto& family : Families)
      for (const Row& r : family)
        if (id >= r.First && id <= r.Last && pred(r)) return &r;
    return nullptr;
  }

  std::vector<std::span<const Row>> Families;
};
