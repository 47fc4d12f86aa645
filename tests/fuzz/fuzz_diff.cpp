// The differences of two data files on arbitrary pairs: the first two bytes
// give the older file's length in records, the rest is the older file and
// then the newer. Whatever the files hold, the matching is one to one, no
// weapon left out could have been matched by value or by name, every change
// lists exactly the fields whose bytes differ, the diff taken the other way
// matches the same pairs, a file against itself or its weapons in another
// order holds no change, and every report form is made.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "data/catalog.h"
#include "data/catalog_diff.h"
#include "data/reader.h"
#include "data/weapon_columns.h"
#include "text/catalog_diff_text.h"

namespace {

// Names the broken rule's line before the crash libFuzzer reports.
#define CHECK(ok) ((ok) ? void() : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #ok), std::abort()))

constexpr std::size_t kUnreadByte = 57;  // HandKind's second byte

// Every byte the diff counts as a value: all but the stored number and the
// unread byte.
bool CountsAsValue(std::size_t at) { return at >= 2 && at != kUnreadByte; }

bool SameValues(std::string_view a, std::string_view b) {
  for (std::size_t at = 0; at < kRecordSize; ++at)
    if (CountsAsValue(at) && a[at] != b[at]) return false;
  return true;
}

std::string_view NameField(std::string_view record) { return record.substr(2, kNameWidth); }

std::size_t WidthOf(const TWeaponColumn& column) {
  switch (column.Kind) {
    case TWeaponColumnKind::Text:
      return column.Width;
    case TWeaponColumnKind::HandKind:
      return 1;
    default:
      return 2;
  }
}

// The changed fields cover every differing value byte, and each of them
// holds one.
void CheckFields(const TWeaponChange& change, std::string_view a, std::string_view b) {
  CHECK(!change.Fields.empty());
  std::vector<bool> covered(kRecordSize, false);
  for (const TFieldChange& field : change.Fields) {
    const std::size_t from = field.Column->Offset, to = from + WidthOf(*field.Column);
    CHECK(to <= kRecordSize);
    bool differs = false;
    for (std::size_t at = from; at < to; ++at) {
      covered[at] = true;
      differs |= a[at] != b[at];
    }
    CHECK(differs);
  }
  for (std::size_t at = 0; at < kRecordSize; ++at)
    if (CountsAsValue(at) && a[at] != b[at]) CHECK(covered[at]);
}

TCatalogDiff CheckDiff(const TCatalog& a, const TCatalog& b) {
  const TCatalogDiff diff = DiffCatalogs(a, b);
  CHECK(diff.Matched.size() == static_cast<std::size_t>(a.Count()));
  std::vector<int16_t> back(static_cast<std::size_t>(b.Count()), -1);
  for (int16_t i = 0; i < a.Count(); ++i) {
    const int16_t j = diff.Matched[static_cast<std::size_t>(i)];
    if (j == -1) continue;
    CHECK(j >= 0 && j < b.Count() && back[static_cast<std::size_t>(j)] == -1);
    back[static_cast<std::size_t>(j)] = i;
  }
  // Matching by value, then by name, leaves no such pair unmatched.
  for (int16_t i = 0; i < a.Count(); ++i) {
    if (diff.Matched[static_cast<std::size_t>(i)] != -1) continue;
    for (int16_t j = 0; j < b.Count(); ++j) {
      if (back[static_cast<std::size_t>(j)] != -1) continue;
      CHECK(!SameValues(a.FileRecord(i), b.FileRecord(j)));
      CHECK(NameField(a.FileRecord(i)) != NameField(b.FileRecord(j)));
    }
  }
  // Each weapon told once, in the newer file's order, changed exactly when
  // its values differ.
  std::vector<int> told_new(static_cast<std::size_t>(b.Count()), 0), told_old(static_cast<std::size_t>(a.Count()), 0);
  int16_t last_new = -1;
  for (const TWeaponChange& change : diff.Changes) {
    if (change.Kind == TChangeKind::Removed) {
      CHECK(change.After == -1 && change.Before >= 0 && change.Before < a.Count());
      CHECK(diff.Matched[static_cast<std::size_t>(change.Before)] == -1);
      ++told_old[static_cast<std::size_t>(change.Before)];
      continue;
    }
    CHECK(change.After > last_new && change.After < b.Count());
    last_new = change.After;
    ++told_new[static_cast<std::size_t>(change.After)];
    if (change.Kind == TChangeKind::Added) {
      CHECK(change.Before == -1 && back[static_cast<std::size_t>(change.After)] == -1);
    } else {
      CHECK(change.Before == back[static_cast<std::size_t>(change.After)] && change.Before != -1);
      CheckFields(change, a.FileRecord(change.Before), b.FileRecord(change.After));
    }
  }
  for (int16_t j = 0; j < b.Count(); ++j) {
    const int16_t i = back[static_cast<std::size_t>(j)];
    const bool changed = i != -1 && !SameValues(a.FileRecord(i), b.FileRecord(j));
    CHECK(told_new[static_cast<std::size_t>(j)] == (i == -1 || changed ? 1 : 0));
  }
  for (int16_t i = 0; i < a.Count(); ++i)
    CHECK(told_old[static_cast<std::size_t>(i)] == (diff.Matched[static_cast<std::size_t>(i)] == -1 ? 1 : 0));

  std::size_t lines = 0;
  for (const TWeaponChange& change : diff.Changes) lines += 1 + change.Fields.size();
  CHECK(DiffLines(diff, a, b, true).size() == lines);
  for (const TDiffFormat format : {TDiffFormat::Text, TDiffFormat::Tsv, TDiffFormat::Json})
    CHECK(diff.Same() || !DiffReport(diff, a, b, format).empty());
  return diff;
}

// The catalog's records in the opposite order.
TCatalog Reversed(const TCatalog& catalog) {
  std::string bytes;
  for (int16_t i = catalog.Count(); i-- > 0;) bytes += catalog.FileRecord(i);
  return ReadCatalogBytes(bytes, "reversed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t older = std::min<std::size_t>((data[0] | data[1] << 8) * kRecordSize, rest.size());
  const TCatalog a = ReadCatalogBytes(rest.substr(0, older), "old"), b = ReadCatalogBytes(rest.substr(older), "new");
  for (const TCatalog* c : {&a, &b}) CHECK(c->Outcome.Ok() ? c->Count() <= kMaxWeapons : !c->Outcome.Message.empty());
  if (!a.Outcome.Ok() || !b.Outcome.Ok()) return 0;

  const TCatalogDiff forward = CheckDiff(a, b);
  const TCatalogDiff backward = CheckDiff(b, a);
  auto pairs = [](const TCatalogDiff& diff) {
    return diff.Matched.size() - std::count(diff.Matched.begin(), diff.Matched.end(), -1);
  };
  CHECK(pairs(forward) == pairs(backward));
  for (int16_t j = 0; j < b.Count(); ++j) {
    const int16_t i = backward.Matched[static_cast<std::size_t>(j)];
    CHECK(i == -1 || forward.Matched[static_cast<std::size_t>(i)] == j);
  }
  CHECK(CheckDiff(a, a).Same());
  CHECK(CheckDiff(a, Reversed(a)).Same());
  return 0;
}
