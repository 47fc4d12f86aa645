#include "shell/addition.h"

#include <stdexcept>

TAdditions::TAdditions(TVkClient& client) : parts_(MakeAdditions(client)) {}

TAdditions::~TAdditions() = default;

TAddition& TAdditions::Find(const std::type_info& kind) const {
  for (const auto& part : parts_)
    if (typeid(*part) == kind) return *part;
  throw std::logic_error(std::string("no addition of kind ") + kind.name());
}

void TAdditions::CatalogShown() {
  for (const auto& part : parts_) part->CatalogShown();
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
void TAdditions::WriteSettings(TSettingsWrites& writes) const {
  for (const auto& part : parts_) part->WriteSettings(writes);
}

namespace {

// The rows in order, a separator where the group changes.
void AddEntries(std::span<const TAdditionCommand> rows, const char*& group, std::vector<TMenuEntry>& entries) {
  for (const TAdditionCommand& row : rows) {
    if (group && std::string_view(group) != row.Group) entries.push_back({0, MF_SEPARATOR, 0, nullptr});
    group = row.Group;
    entries.push_back({0, 0, row.Id, row.Text});
  }
}

// Every row once: the list's, then the windows' own.
template <class Visit>
void EveryRow(Visit visit) {
  for (std::span<const TAdditionCommand> family : AdditionFamilies())
    for (const TAdditionCommand& row : family) visit(row);
  for (const TAdditionMenu& menu : AdditionWindowMenus())
    for (const TAdditionCommand& row : menu.Rows) visit(row);
}

}  // namespace

std::vector<TMenuEntry> ContextMenuEntries() {
  std::vector<TMenuEntry> entries;
  const char* group = nullptr;
  for (std::span<const TAdditionCommand> family : AdditionFamilies()) AddEntries(family, group, entries);
  return entries;
}

std::vector<TMenuEntry> WindowMenuEntries(const TAdditionMenu& menu) {
  std::vector<TMenuEntry> entries;
  const char* group = nullptr;
  AddEntries(menu.Rows, group, entries);
  return entries;
}

std::vector<TStringEntry> AdditionHints() {
  std::vector<TStringEntry> hints;
  EveryRow([&](const TAdditionCommand& row) { hints.push_back({row.Id, row.Hint}); });
  return hints;
}

std::span<const TCommandRow<TVkClient>> AdditionRoutes() {
  static const std::vector<TCommandRow<TVkClient>> routes = [] {
    std::vector<TCommandRow<TVkClient>> all;
    EveryRow([&](const TAdditionCommand& row) { all.push_back({row.Id, row.Id, row.Handler, row.Enabler}); });
    return all;
  }();
  return routes;
}
