// A window's command table: rows that bind a command id (or a run of ids,
// for a family driven by one function) to its handler and its enable rule
// together. The table is assembled from row arrays, so each family of
// commands keeps its rows in its own source file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/window.h"

// A function a row cannot be without: built only from a function, never
// from a null pointer or left out, so a row missing its handler or its
// enable rule does not compile.
template <class F>
struct TRowFunction {
  template <class G>
  requires std::is_convertible_v<G, F*>
  constexpr TRowFunction(G function) : Call(function) {}
  TRowFunction(std::nullptr_t) = delete;
  F* Call;
};

template <class T>
struct TCommandRow {
  unsigned First;
  unsigned Last;  // == First for one command
  TRowFunction<void(T& self, unsigned id)> Handler;
  TRowFunction<void(T& self, TCommandEnabler& ce)> Enabler;
};

// The rule of a command that is always there to choose.
template <class T>
void Always(T&, TCommandEnabler& ce) {
  ce.Enable(true);
}

template <class T>
class TCommandTable {
 public:
  using Row = TCommandRow<T>;

  TCommandTable() = default;
  // The families' row arrays, named where the table is made.
  TCommandTable(std::initializer_list<std::span<const Row>> families) : families_(families) {}

  void Add(std::span<const Row> rows) { families_.push_back(rows); }

  const Row* Find(unsigned id) const {
    for (const auto& family : families_)
      for (const Row& r : family)
        if (id >= r.First && id <= r.Last) return &r;
    return nullptr;
  }

  // True when the id has a handler here; it has run.
  bool Dispatch(T& self, unsigned id) const {
    const Row* row = Find(id);
    if (!row) return false;
    row->Handler.Call(self, id);
    return true;
  }

  // An id without a row is not answered for here.
  bool Enable(T& self, TCommandEnabler& ce) const {
    const Row* row = Find(ce.GetId());
    if (!row) return false;
    row->Enabler.Call(self, ce);
    return true;
  }

  // How many rows take the id: one for every command the table handles.
  int RowsFor(unsigned id) const {
    int count = 0;
    for (const auto& family : families_)
      for (const Row& r : family)
        if (id >= r.First && id <= r.Last) ++count;
    return count;
  }

  // Every id a row takes, once for each row.
  std::vector<unsigned> Ids() const {
    std::vector<unsigned> ids;
    for (const auto& family : families_)
      for (const Row& r : family)
        for (unsigned id = r.First; id <= r.Last; ++id) ids.push_back(id);
    return ids;
  }

  // Every id that more than one row takes (a table mistake).
  std::vector<unsigned> DuplicateHandlers() const {
    std::vector<unsigned> dups;
    for (unsigned id : Ids())
      if (RowsFor(id) > 1 && std::find(dups.begin(), dups.end(), id) == dups.end()) dups.push_back(id);
    return dups;
  }

 private:
  std::vector<std::span<const Row>> families_;
};
