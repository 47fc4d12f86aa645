#include "text/catalog_diff_text.h"

#include <cstdio>

#include "text/json_text.h"

namespace {

using Kind = TWeaponChange::Kind;

const char* KindWord(Kind kind) {
  switch (kind) {
    case Kind::Added:
      return "added";
    case Kind::Removed:
      return "removed";
    case Kind::Changed:
      break;
  }
  return "changed";
}

char KindMark(Kind kind) { return kind == Kind::Added ? '+' : kind == Kind::Removed ? '-' : '~'; }

// The weapon's record and catalog as a change names it: the older one for a
// removed weapon, the newer for the others.
int16_t Shown(const TWeaponChange& change) { return change.kind == Kind::Removed ? change.before : change.after; }
const TCatalog& ShownIn(const TWeaponChange& change, const TCatalog& before, const TCatalog& after) {
  return change.kind == Kind::Removed ? before : after;
}

std::string Signed(int n) { return n > 0 ? "+" + std::to_string(n) : std::to_string(n); }

std::string Number(int16_t record) { return record < 0 ? std::string() : std::to_string(record + 1); }

bool IsNumeric(const WeaponColumn& column) {
  return column.kind == WeaponColumnKind::Number || column.kind == WeaponColumnKind::HandKind;
}

std::string Tsv(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after) {
  std::string out = "Change\tOldNumber\tNewNumber\tName\tField\tOld\tNew\tDifference\n";
  // Cells never hold a tab or a line end: control characters show as U+FFFD.
  auto row = [&out](const TWeaponChange& change, const std::string& name, const TFieldChange* field) {
    out += KindWord(change.kind);
    for (const std::string& cell :
         {Number(change.before), Number(change.after), name, field ? field->column->name : std::string(),
          field ? field->before : std::string(), field ? field->after : std::string(),
          field && field->difference ? std::to_string(*field->difference) : std::string()}) {
      out += '\t';
      out += cell;
    }
    out += '\n';
  };
  for (const TWeaponChange& change : diff.changes) {
    const std::string name = WeaponNameCell(ShownIn(change, before, after), Shown(change));
    if (change.fields.empty()) row(change, name, nullptr);
    for (const TFieldChange& field : change.fields) row(change, name, &field);
  }
  return out;
}

std::string JsonValue(const TFieldChange& field, const std::string& cell) {
  return IsNumeric(*field.column) ? cell : JsonString(cell);
}

std::string JsonNumber(int16_t record) { return record < 0 ? "null" : std::to_string(record + 1); }

std::string Json(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after) {
  if (diff.changes.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t k = 0; k < diff.changes.size(); ++k) {
    const TWeaponChange& change = diff.changes[k];
    out += "  {\"Change\": " + JsonString(KindWord(change.kind));
    out += ", \"OldNumber\": " + JsonNumber(change.before) + ", \"NewNumber\": " + JsonNumber(change.after);
    out += ", \"Name\": " + JsonString(WeaponNameCell(ShownIn(change, before, after), Shown(change)));
    out += ", \"Fields\": [";
    for (std::size_t f = 0; f < change.fields.size(); ++f) {
      const TFieldChange& field = change.fields[f];
      if (f > 0) out += ", ";
      out += "{\"Field\": " + JsonString(field.column->name) + ", \"Old\": " + JsonValue(field, field.before) +
             ", \"New\": " + JsonValue(field, field.after) +
             ", \"Difference\": " + (field.difference ? std::to_string(*field.difference) : "null") + "}";
    }
    out += k + 1 < diff.changes.size() ? "]},\n" : "]}\n";
  }
  return out + "]\n";
}

}  // namespace

std::optional<DiffFormat> DiffFormatNamed(std::string_view name) {
  if (name == "text") return DiffFormat::Text;
  if (name == "tsv") return DiffFormat::Tsv;
  if (name == "json") return DiffFormat::Json;
  return std::nullopt;
}

std::vector<TDiffLine> DiffLines(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after,
                                 bool differences) {
  std::vector<TDiffLine> lines;
  for (const TWeaponChange& change : diff.changes) {
    char number[16];
    std::snprintf(number, sizeof number, "No.%03d ", Shown(change) + 1);
    lines.push_back({change.kind, change.after, true,
                     std::string(1, KindMark(change.kind)) + " " + number +
                         WeaponNameCell(ShownIn(change, before, after), Shown(change))});
    for (const TFieldChange& field : change.fields) {
      std::string text = "  " + field.column->name + ": " + field.before + " → " + field.after;
      if (differences && field.difference) text += " (" + Signed(*field.difference) + ")";
      lines.push_back({change.kind, change.after, false, std::move(text)});
    }
  }
  return lines;
}

std::string DiffReport(const TCatalogDiff& diff, const TCatalog& before, const TCatalog& after, DiffFormat format) {
  switch (format) {
    case DiffFormat::Text:
      break;
    case DiffFormat::Tsv:
      return Tsv(diff, before, after);
    case DiffFormat::Json:
      return Json(diff, before, after);
  }
  std::string out;
  for (const TDiffLine& line : DiffLines(diff, before, after, false)) out += line.text + "\n";
  return out;
}
