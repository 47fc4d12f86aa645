// The field parser of `vkcat set`, `vkcat add` and the editor on arbitrary
// words (one a line, after a first byte that picks a weapon of the sample
// catalog). A refused call changes nothing and says why in both languages;
// an accepted one leaves a record that loads, changes no byte outside the
// fields it names, and holds: the same words again, or any field set to the
// value it shows, change nothing more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "data/weapon_edit.h"

namespace {

#define CHECK(ok) ((ok) ? void() : (std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #ok), std::abort()))

const std::vector<RecordBytes>& Records() {
  static const std::vector<RecordBytes> kRecords = [] {
    std::ifstream in(VK_SAMPLE_DAT, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const TWeaponFile file(bytes);
    std::vector<RecordBytes> all{NewWeaponRecord()};
    for (std::size_t i = 0; i < file.Count(); ++i) all.push_back(file.Record(i));
    CHECK(all.size() > 1);
    return all;
  }();
  return kRecords;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    words.emplace_back(text.substr(0, lf));
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const RecordBytes& before = Records()[data[0] % Records().size()];
  const std::vector<std::string> words = Words({reinterpret_cast<const char*>(data) + 1, size - 1});

  RecordBytes record = before;
  if (const auto error = ApplyAssignments(record, words)) {
    CHECK(record == before);
    CHECK(!EnglishText(*error).empty() && !JapaneseText(*error).empty());
    return 0;
  }
  CHECK(!CheckRecord(record));
  std::vector<bool> named(kRecordSize, false);
  for (const std::string& word : words) {
    TFieldAssignment assignment;
    CHECK(!ParseAssignment(word, assignment));
    for (std::size_t i = 0; i < assignment.Field->Width; ++i) named[assignment.Field->Offset + i] = true;
  }
  for (std::size_t i = 0; i < kRecordSize; ++i) CHECK(named[i] || record[i] == before[i]);

  RecordBytes again = record;
  CHECK(!ApplyAssignments(again, words) && again == record);
  for (const TEditField& field : EditFields()) {
    RecordBytes shown = record;
    if (!SetField(shown, field, FieldValue(record, field))) CHECK(shown == record);
  }
  return 0;
}
