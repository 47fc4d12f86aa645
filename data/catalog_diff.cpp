#include "data/catalog_diff.h"

#include <cstddef>
#include <string_view>
#include <unordered_map>

namespace {

using Kind = TWeaponColumnKind;

const TWeaponColumn& NameColumn() {
  static const TWeaponColumn& name = [&]() -> const TWeaponColumn& {
    for (const TWeaponColumn& c : WeaponColumns())
      if (c.Text == &TWeaponFields::Name) return c;
    return WeaponColumns().front();
  }();
  return name;
}

// A record's values are every byte but the stored number and the hand
// kind's unread second byte. Texts fill fixed fields, so two fields hold
// the same text, blank padding cut as dump shows it, exactly when their
// bytes are equal.
constexpr std::size_t kNameAt = offsetof(TWeaponRecord, Name);
constexpr std::size_t kNameEnd = kNameAt + kNameWidth;
constexpr std::size_t kUnreadByte = offsetof(TWeaponRecord, HandKind) + 1;

bool SameBytes(std::string_view a, std::string_view b, std::size_t from, std::size_t to) {
  return a.substr(from, to - from) == b.substr(from, to - from);
}

bool SameValues(std::string_view a, std::string_view b) {
  return SameBytes(a, b, kNameAt, kUnreadByte) && SameBytes(a, b, kUnreadByte + 1, kRecordSize);
}
bool SameValuesButName(std::string_view a, std::string_view b) {
  return SameBytes(a, b, kNameEnd, kUnreadByte) && SameBytes(a, b, kUnreadByte + 1, kRecordSize);
}

// Equal keys, equal weapons.
std::string ValueKey(std::string_view record) {
  std::string key(record.substr(kNameAt, kUnreadByte - kNameAt));
  key += record.substr(kUnreadByte + 1);
  return key;
}

std::string_view NameBytes(std::string_view record) { return record.substr(kNameAt, kNameWidth); }

// The stored record number is no value.
bool IsValue(const TWeaponColumn& column) { return column.Number != &TWeaponFields::Number; }

std::string_view FieldBytes(const TWeaponColumn& column, std::string_view record) {
  const std::size_t width = column.Kind == Kind::Text ? column.Width : column.Kind == Kind::HandKind ? 1 : 2;
  return record.substr(column.Offset, width);
}

int NumberOf(const TWeaponColumn& column, std::string_view record) {
  if (column.Kind == Kind::HandKind) return static_cast<unsigned char>(record[column.Offset]);
  return ReadInt16(record, column.Offset);
}

std::vector<TFieldChange> FieldChanges(std::string_view before, std::string_view after) {
  std::vector<TFieldChange> changes;
  if (SameValues(before, after)) return changes;
  for (const TWeaponColumn& c : WeaponColumns()) {
    if (!IsValue(c) || FieldBytes(c, before) == FieldBytes(c, after)) continue;
    TFieldChange change{&c, FileCellOf(c, before).Text, FileCellOf(c, after).Text, std::nullopt};
    if (c.Kind == Kind::Number || c.Kind == Kind::HandKind)
      change.Difference = NumberOf(c, after) - NumberOf(c, before);
    changes.push_back(std::move(change));
  }
  return changes;
}

// Lists of record indices, in file order, taken from the front as they are
// matched.
class TCandidates {
 public:
  void Add(std::string_view key, int16_t record) { lists_[key].Records.push_back(record); }
  // The first record under `key` not matched yet, or -1.
  int16_t First(std::string_view key, const std::vector<int16_t>& matched) {
    const auto found = lists_.find(key);
    if (found == lists_.end()) return -1;
    TList& list = found->second;
    while (list.Next < list.Records.size() && matched[list.Records[list.Next]] != -1) ++list.Next;
    return list.Next < list.Records.size() ? list.Records[list.Next] : int16_t{-1};
  }

 private:
  struct TList {
    std::vector<int16_t> Records;
    std::size_t Next = 0;
  };
  std::unordered_map<std::string_view, TList> lists_;
};

}  // namespace

std::string WeaponNameCell(const TCatalog& catalog, int16_t record) {
  return FileCellOf(NameColumn(), catalog.FileRecord(record)).Text;
}

TCatalogDiff DiffCatalogs(const TCatalog& before, const TCatalog& after) {
  const int16_t old_count = before.Count(), new_count = after.Count();
  std::vector<int16_t> old_to_new(static_cast<std::size_t>(old_count), -1);
  std::vector<int16_t> new_to_old(static_cast<std::size_t>(new_count), -1);
  auto pair = [&](int16_t i, int16_t j) {
    old_to_new[static_cast<std::size_t>(i)] = j;
    new_to_old[static_cast<std::size_t>(j)] = i;
  };

  // Equal weapons first, so that of two weapons sharing a name the one that
  // stayed as it was is not taken for the other.
  std::vector<std::string> old_keys(static_cast<std::size_t>(old_count));
  TCandidates equal, same_name;
  for (int16_t i = 0; i < old_count; ++i) {
    old_keys[static_cast<std::size_t>(i)] = ValueKey(before.FileRecord(i));
    equal.Add(old_keys[static_cast<std::size_t>(i)], i);
    same_name.Add(NameBytes(before.FileRecord(i)), i);
  }
  for (int16_t j = 0; j < new_count; ++j) {
    const int16_t i = equal.First(ValueKey(after.FileRecord(j)), old_to_new);
    if (i != -1) pair(i, j);
  }
  for (int16_t j = 0; j < new_count; ++j) {
    if (new_to_old[static_cast<std::size_t>(j)] != -1) continue;
    const int16_t i = same_name.First(NameBytes(after.FileRecord(j)), old_to_new);
    if (i != -1) pair(i, j);
  }
  for (int16_t j = 0; j < new_count && j < old_count; ++j) {
    if (new_to_old[static_cast<std::size_t>(j)] != -1 || old_to_new[static_cast<std::size_t>(j)] != -1) continue;
    if (SameValuesButName(before.FileRecord(j), after.FileRecord(j))) pair(j, j);
  }

  // Each removed weapon goes after the newer place of the weapon before it
  // in the older file; slot 0 is the start.
  std::vector<std::vector<int16_t>> removed_after(static_cast<std::size_t>(new_count) + 1);
  int16_t anchor = -1;
  for (int16_t i = 0; i < old_count; ++i) {
    const int16_t j = old_to_new[static_cast<std::size_t>(i)];
    if (j == -1)
      removed_after[static_cast<std::size_t>(anchor + 1)].push_back(i);
    else
      anchor = j;
  }

  TCatalogDiff diff;
  auto tell_removed = [&](int16_t slot) {
    for (const int16_t i : removed_after[static_cast<std::size_t>(slot)])
      diff.Changes.push_back({TChangeKind::Removed, i, -1, {}});
  };
  tell_removed(0);
  for (int16_t j = 0; j < new_count; ++j) {
    const int16_t i = new_to_old[static_cast<std::size_t>(j)];
    if (i == -1) {
      diff.Changes.push_back({TChangeKind::Added, -1, j, {}});
    } else if (auto fields = FieldChanges(before.FileRecord(i), after.FileRecord(j)); !fields.empty()) {
      diff.Changes.push_back({TChangeKind::Changed, i, j, std::move(fields)});
    }
    tell_removed(static_cast<int16_t>(j + 1));
  }
  diff.Matched = std::move(old_to_new);
  return diff;
}
