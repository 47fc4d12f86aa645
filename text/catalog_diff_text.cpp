/*
 * Turns the changes between two catalogs into lines for display, TSV or JSON. DiffReport chooses
 * the form: text goes through DiffLines, which also serves callers that want the lines one by one,
 * while Tsv and Json walk the changes themselves. All three take a weapon's name through Shown and
 * ShownIn, so that a removed weapon is looked up in the older catalog and the others in the newer.
 * Nothing is kept between calls, and both catalogs must be the ones the diff was made from.
 */
#include "text/catalog_diff_text.h"

#include <cstdio>

#include "text/json_text.h"

namespace {

using Kind = TChangeKind;

const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::Added:
      return "added";
    case Kind::Removed:
      return "removed";
    case Kind::Changed:
      break;
  }
  // Outside the switch, so that a value matching no case still returns a word.
  return "changed";
}

char KindMark(Kind kind) { return kind == Kind::Added ? '+' : kind == Kind::Removed ? '-' : '~'; }

// The weapon's record and catalog as a change names it: the older one for a
// removed weapon, the newer for the others.
int16_t Shown(const TWeaponChange& change) { return change.Kind == Kind::Removed ? change.Before : change.After; }
// Must be used together with Shown: a record index means something only in the catalog it came
// from.
const TCatalog& ShownIn(const TWeaponChange& change, const TCatalog& before, const TCatalog& after) {
  return change.Kind == Kind::Removed ? before : after;
}

// std::to_string writes the minus itself, so only a rise needs a sign added: 5 gives "+5", -5
// gives "-5" and 0 gives "0".
std::string Signed(int n) { return n > 0 ? "+" + std::to_string(n) : std::to_string(n); }

// Record indices count from 0 and shown numbers from 1, so 11 gives "12". A negative index, the
// absent side of a change, gives an empty cell.
std::string Number(int16_t record) { return record < 0 ? std::string() : std::to_string(record + 1); }

// HandKind is a kind of its own but its cells are digits too, so JSON leaves them unquoted.
bool IsNumeric(const TWeaponColumn& column) {
  return column.Kind == TWeaponColumnKind::Number || column.Kind == TWeaponColumnKind::HandKind;
}

std::string Tsv(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after) {
  std::string out = "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n";
  // Cells never hold a tab or a line end: control characters show as U+FFFD.
  auto row = [&out](const TWeaponChange& change, const std::string& name, const TFieldChange* field) {
    out += KindWord(change.Kind);
    for (const std::string& cell :
         {Number(change.Before), Number(change.After), name, field ? field->Column->Name : std::string(),
          field ? field->Before : std::string(), field ? field->After : std::string(),
          field && field->Difference ? std::to_string(*field->Difference) : std::string()}) {
      // The tab goes before each of the seven cells, as the change word has already filled the
      // first of the header's eight columns.
      out += '\t';
      out += cell;
    }
    out += '\n';
  };
  for (const TWeaponChange& change : diff.Changes) {
    const std::string name = WeaponNameCell(ShownIn(change, before, after), Shown(change));
    // A change without fields still gets one row, its last four cells empty; the loop below then
    // adds none.
    if (change.Fields.empty()) row(change, name, nullptr);
    for (const TFieldChange& field : change.Fields) row(change, name, &field);
  }
  return out;
}

// A numeric cell is copied unquoted, so its text must already be a valid JSON number.
std::string JsonValue(const TFieldChange& field, const std::string& cell) {
  return IsNumeric(*field.Column) ? cell : JsonString(cell);
}

std::string JsonNumber(int16_t record) { return record < 0 ? "null" : std::to_string(record + 1); }

std::string Json(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after) {
  if (diff.Changes.empty()) return "[]\n";
  std::string out = "[\n";
  // Counted by index because the last object must go without a comma, which JSON does not allow
  // before the closing bracket.
  for (std::size_t k = 0; k < diff.Changes.size(); ++k) {
    const TWeaponChange& change = diff.Changes[k];
    out += "  {\"Change\": " + JsonString(KindWord(change.Kind));
    out += ", \"OldNumber\": " + JsonNumber(change.Before) + ", \"NewNumber\": " + JsonNumber(change.After);
    out += ", \"Name\": " + JsonString(WeaponNameCell(ShownIn(change, before, after), Shown(change)));
    out += ", \"Fields\": [";
    for (std::size_t f = 0; f < change.Fields.size(); ++f) {
      const TFieldChange& field = change.Fields[f];
      if (f > 0) out += ", ";
      out += "{\"Field\": " + JsonString(field.Column->Name) + ", \"Old\": " + JsonValue(field, field.Before) +
             ", \"New\": " + JsonValue(field, field.After) +
             ", \"Difference\": " + (field.Difference ? std::to_string(*field.Difference) : "null") + "}";
    }
    out += k + 1 < diff.Changes.size() ? "]},\n" : "]}\n";
  }
  return out + "]\n";
}

}  // namespace

// The match is exact, case included; another name gives nullopt and leaves the choice to the
// caller.
std::optional<TDiffFormat> DiffFormatNamed(std::string_view name) {
  if (name == "text") return TDiffFormat::Text;
  if (name == "tsv") return TDiffFormat::Tsv;
  if (name == "json") return TDiffFormat::Json;
  return std::nullopt;
}

std::vector<TDiffLine> DiffLines(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after,
                                 bool differences) {
  std::vector<TDiffLine> lines;
  for (const TWeaponChange& change : diff.Changes) {
    char number[16];
    // Sixteen bytes are enough: the largest int16_t gives "No.32768 ", nine characters and the
    // terminator.
    std::snprintf(number, sizeof number, "No.%03d ", Shown(change) + 1);
    lines.push_back({change.Kind, change.After, true,
                     std::string(1, KindMark(change.Kind)) + " " + number +
                         WeaponNameCell(ShownIn(change, before, after), Shown(change))});
    for (const TFieldChange& field : change.Fields) {
      std::string text = "  " + field.Column->Name + ": " + field.Before + " → " + field.After;
      // With differences asked for, a value going from 1000 to 1300 ends in " (+300)"; one that
      // has no numeric difference stays bare.
      if (differences && field.Difference) text += " (" + Signed(*field.Difference) + ")";
      // The weapon's After is repeated on its value lines, so any of them leads back to the
      // weapon.
      lines.push_back({change.Kind, change.After, false, std::move(text)});
    }
  }
  return lines;
}

std::string DiffReport(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after, TDiffFormat format) {
  switch (format) {
    case TDiffFormat::Text:
      break;
    case TDiffFormat::Tsv:
      return Tsv(diff, before, after);
    case TDiffFormat::Json:
      return Json(diff, before, after);
  }
  std::string out;
  for (const TDiffLine& line : DiffLines(diff, before, after, false)) out += line.Text + "\n";
  return out;
}
