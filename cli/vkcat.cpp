/*
 * Runs one vkcat command: RunVkcat looks the first word up in kCommands and passes the other words
 * to its function, which returns the exit status. Commands that take steps check them first, then
 * load the file into the program's shared state and work on that state; dump, build and diff do
 * without it. The editing commands load the file the same way to find a weapon, but change a copy
 * of its bytes and save that. Results go to one of the two streams of TOutput and messages to the
 * error stream, and VkcatMain checks at the end that standard output was really written.
 */
#include "cli/vkcat.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>

#include "base/atomic_file.h"
#include "base/licence.h"
#include "base/sjis.h"
#include "base/small_file.h"
#include "base/terminal_text.h"
#include "base/whole_number.h"
#include "cli/tsv.h"
#include "data/catalog.h"
#include "data/catalog_diff.h"
#include "data/reader.h"
#include "data/weapon_edit.h"
#include "data/weapon_file.h"
#include "selection/chain_editor.h"
#include "selection/comparison.h"
#include "selection/damage.h"
#include "selection/list_key.h"
#include "selection/range_transfer.h"
#include "selection/selection_ring.h"
#include "selection/step_chain.h"
#include "selection/step_words.h"
#include "spreadsheet/table_file.h"
#include "text/catalog_diff_text.h"
#include "text/comparison_text.h"
#include "text/list_text.h"
#include "text/program_state.h"
#include "text/range_chart.h"
#include "text/saved_lists.h"

namespace {

// Goes to standard output for --help and to the error stream after a wrong call. The limits in it
// (distances 1..9, formulas 0..5, 720x540) are plain text and do not follow the constants the code
// tests, so both have to be changed together.
constexpr std::string_view kUsage =
    "usage: vkcat dump FILE\n"
    "       vkcat build TSV OUT\n"
    "       vkcat list [--sjis | --show-key] FILE [STEP]...\n"
    "       vkcat details [--sjis] FILE [STEP]...\n"
    "       vkcat table FILE [STEP]... [--format tsv|csv|csv-excel|json|xlsx] [--columns LIST]\n"
    "       vkcat compare [--sjis] FILE WEAPON... [--damage-mode N] [--distances FROM..TO]\n"
    "       vkcat profile FILE [STEP]... [--format tsv|svg] [--size WIDTHxHEIGHT]\n"
    "                     [--log PANELS] [--clip-outliers] [--weapons N]\n"
    "       vkcat diff OLD NEW [--format text|tsv|json]\n"
    "       vkcat explain FILE [STEP]...\n"
    "       vkcat set FILE WEAPON FIELD=VALUE... [--output OUT]\n"
    "       vkcat add FILE FIELD=VALUE... [--output OUT]\n"
    "       vkcat remove FILE WEAPON [--output OUT]\n"
    "       vkcat --help\n"
    "       vkcat --version\n"
    "\n"
    "dump   prints the raw values of a weapon data file as TSV: one header\n"
    "       row, one weapon per line, texts decoded from Shift-JIS to UTF-8.\n"
    "build  writes the data file OUT from a TSV in that form. Any bad value\n"
    "       stops it with the line and column named; OUT is then untouched.\n"
    "list, details\n"
    "       load FILE as the viewer does, run the steps left to right as menu\n"
    "       commands, and print what saving the name list or the detail list\n"
    "       would write: UTF-8 with LF, or with --sjis the saved bytes\n"
    "       (Shift-JIS, CR LF). list --show-key follows each line with a tab\n"
    "       and the value the list was last sorted or numerically filtered by,\n"
    "       as the viewer's key column shows it (UTF-8; no value after a name\n"
    "       sort, a name, place or attribute filter, --reset, or in file order).\n"
    "table  loads FILE and runs the steps the same way, then prints the listed\n"
    "       weapons in list order: every column of dump, then Record,\n"
    "       DefenceRate, HitTakenRate, InductionAsLoaded and the key of a\n"
    "       numeric filter or sort that made the list; as TSV (the default),\n"
    "       CSV (RFC 4180, CR LF), csv-excel (the same CSV after a UTF-8 byte\n"
    "       order mark), a JSON array of objects, or an xlsx workbook.\n"
    "       --columns takes these columns only, in the order given, separated\n"
    "       by commas: any of those names, ShownName, ShownAttribute and\n"
    "       ShownComment (as the list and details show them), PlaceLabel,\n"
    "       CoatingLabel, and Damage@F..T, HitRateSum@F..T and\n"
    "       ExpectedDamage@F..T over the distances F..T in the damage formula\n"
    "       of the steps; the viewer's table copies its rows with the same\n"
    "       names and values.\n"
    "compare\n"
    "       prints the viewer's comparison table of up to eight weapons, each\n"
    "       named #N (record number) or by its exact name; the damage rows\n"
    "       over the distances given (1..9 by default) in formula N (0).\n"
    "profile\n"
    "       prints power, hit rate and expected damage at each distance of\n"
    "       every weapon the steps leave, as TSV, or with --format svg the\n"
    "       range chart of the first four of them (--weapons N: up to eight),\n"
    "       720x540 unless sized, and larger where it needs more room. --log\n"
    "       takes the panels on a logarithmic scale (power,hit-rate,expected);\n"
    "       --clip-outliers draws values far from the rest at the edge.\n"
    "diff   compares two data files as the viewer reads them, in the order of\n"
    "       NEW: \"+ No.NNN name\" for a weapon added, \"- No.NNN name\" for one\n"
    "       removed, \"~ No.NNN name\" for one changed, followed by a line\n"
    "       \"  FIELD: old → new\" per changed value in dump's field names.\n"
    "       Weapons are matched by name, then a renamed one by its number when\n"
    "       all else is equal; an order alone is no change. TSV and JSON carry\n"
    "       the same with both numbers and the difference. Exit status 0 when\n"
    "       the files hold the same weapons, 1 when they differ, 2 on trouble.\n"
    "explain\n"
    "       runs the steps as list does and prints the chain they leave as the\n"
    "       viewer's chain window lists it: per step the number of weapons\n"
    "       after it, a tab and the step in a chain file's words (its direction\n"
    "       or formula before it where it changes). A disabled step of a chain\n"
    "       file stands in [brackets]; a step the file refuses is kept and\n"
    "       passed over, with a tab and the reason after it.\n"
    "set    changes fields of one weapon, #N or its exact name; FIELD is a\n"
    "       column of dump. Every byte of the file the values do not take is\n"
    "       kept, the old file is kept as FILE~, and FILE is replaced at once;\n"
    "       with --output the result goes to OUT and FILE is left alone. A bad\n"
    "       field or value is told and nothing is written.\n"
    "add    appends a weapon: place 手, one hand only, every other field zero\n"
    "       or empty but those given; prints its #N. At most 400 weapons.\n"
    "remove takes one weapon out of the file, by the same rules.\n"
    "\n"
    "steps: --filter KEY=LOW..HIGH     KEY: price weight armour attacks rounds\n"
    "                                  defence hit-taken destruction attack-down\n"
    "                                  evasion-down move-down computer-down\n"
    "                                  sensor-down induction, damage@FROM..TO,\n"
    "                                  hit-rate@FROM..TO, expected@FROM..TO\n"
    "                                  (expected damage; distances 1..9);\n"
    "                                  an empty LOW is 0, an empty HIGH 32767;\n"
    "                                  bounds in -32768..32767, for expected\n"
    "                                  any 32-bit whole number (no HIGH: all)\n"
    "       --filter name-range=FIRST..LAST\n"
    "       --filter name-contains=TEXT\n"
    "       --filter place=LIST       one-hand,one-or-both,both-hands,arm,shoulder\n"
    "       --filter attr=CHARS       the attribute characters to keep\n"
    "       --sort KEY                name, or a KEY as above\n"
    "       --search TEXT             names or comments holding TEXT, width, kana\n"
    "                                 and letter case aside (ｿｰﾄ, ソート, そーと)\n"
    "       --ascending, --descending direction of the sorts after it\n"
    "       --damage-mode N           0..5, the damage formulas of the options menu\n"
    "       --undo, --reset           one step back; all weapons again\n"
    "       --steps CHAINFILE         every weapon again, then the steps of a saved\n"
    "                                 chain file (one step per line, # comments)\n";

// Status 1 means the call was understood but something could not be read, loaded, changed or
// written; 2 mostly means the words of the call are at fault. Diff gives 1 another meaning and
// names its own.
constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongCall = 2;

// Where a command writes: `text` is for a person (UTF-8, control characters
// shown as escapes, as every message is), `exact` for the bytes of a file
// the viewer writes (the saved lists with --sjis, the tables, the SVG),
// which a terminal never sees raw by accident: their texts are made safe
// where they are made.
struct TOutput {
  // Both members end in the same output stream; only this one passes through the escaping buffer
  // RunVkcat sets up.
  std::ostream& Text;
  std::ostream& Exact;
};

// Returns the status as well, so a command can print the usage and leave in one statement.
int WrongCall(std::ostream& err) {
  err << kUsage;
  return kWrongCall;
}

// A TSV of a data file far larger than the viewer could hold is still a
// few megabytes; past this, the input is not one (/dev/zero, say).
constexpr std::size_t kTsvLimit = 64u << 20;

// The whole file, regular or a stream, up to `limit` bytes.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::ostream& err) {
  TSmallFile file = ReadSmallFile(path, limit, TFileKinds::Streams);
  // The reason is told here, so a caller only has to turn the empty result into its status.
  if (!file.Ok) {
    err << "vkcat: cannot read " << path << ": " << file.Error << "\n";
    return std::nullopt;
  }
  return std::move(file.Bytes);
}

// Streams, so a file of any size, a device or a FIFO dumps in constant
// memory, as cat would read it.
int Dump(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  if (args.size() != 1) return WrongCall(err);
  const std::string& path = args[0];
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err << "vkcat: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return kFailed;
  }
  // Written once the file is open: a file that cannot be opened leaves standard output empty,
  // while an empty file gives the header alone.
  out.Text << DumpHeader();
  // Room for 1024 records, 184320 bytes. Fewer than 180 bytes are held when a read starts, so the
  // space offered is never zero and a return of 0 can only mean the end of the input.
  std::string buffer(kRecordSize * 1024, '\0');
  std::size_t held = 0;  // bytes of a record not yet whole, at the buffer's start
  std::size_t number = 0;
  std::string tsv;
  std::vector<std::string> notes;
  for (;;) {
    const ssize_t n = read(fd, buffer.data() + held, buffer.size() - held);
    if (n == 0) break;
    if (n < 0) {
      // A signal that arrives before any byte is no failure; the same read is tried again.
      if (errno == EINTR) continue;
      err << "vkcat: cannot read " << path << ": " << std::strerror(errno) << "\n";
      close(fd);
      return kFailed;
    }
    held += static_cast<std::size_t>(n);
    // The part of the buffer made of whole records. A pipe may return any amount: with 500 bytes
    // held, 500 / 180 * 180 = 360, so two records are dumped and the other 140 bytes move to the
    // front, where the next read completes them.
    const std::size_t whole = held / kRecordSize * kRecordSize;
    for (std::size_t at = 0; at < whole; at += kRecordSize)
      DumpRecord(std::string_view(buffer).substr(at, kRecordSize), ++number, tsv, notes);
    // Has to follow the dumping, as it overwrites the records just read. memmove and not memcpy,
    // because with no whole record yet (whole = 0) source and target are the same bytes.
    std::memmove(buffer.data(), buffer.data() + whole, held - whole);
    held -= whole;
    // Notes and rows are sent and cleared once per read, so neither grows with the length of the
    // input.
    for (const std::string& note : notes) err << "vkcat dump: " << path << ": " << note << "\n";
    notes.clear();
    out.Text << tsv;
    tsv.clear();
    if (!out.Text) break;  // the caller sees the failed stream
  }
  close(fd);
  if (held > 0) err << "vkcat dump: " << path << ": " << TrailingPieceNote(held, number) << "\n";
  return kDone;
}

// The TSV is read and parsed whole and the data file is built in memory before the write, so a
// refusal at any of these points comes before OUT is touched.
int Build(const std::vector<std::string>& args, TOutput, std::ostream& err) {
  if (args.size() != 2) return WrongCall(err);
  const std::string& tsv_path = args[0];
  const std::string& out_path = args[1];
  const auto text = ReadWholeFile(tsv_path, kTsvLimit, err);
  if (!text) return kFailed;
  const TTsvParseResult parsed = ParseWeaponTsv(*text);
  if (parsed.Error) {
    err << "vkcat build: " << tsv_path << ": " << DescribeTsvError(*parsed.Error) << "\n";
    return kFailed;
  }
  const auto bytes = WeaponFileBytes(parsed.Weapons);
  if (!bytes) {
    err << "vkcat build: " << tsv_path << ": a weapon does not fit its record\n";
    return kFailed;
  }
  const TWriteResult written = WriteFileAtomically(out_path, *bytes);
  if (!written.Ok) {
    err << "vkcat build: cannot write " << out_path << ": " << written.Error << "\n";
    return kFailed;
  }
  return kDone;
}

// Shift-JIS with CR LF to UTF-8 with LF, for the text output.
std::string ForTerminal(std::string_view sjis) {
  const std::string utf8 = DecodeSjis(sjis);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Only a CR directly before an LF is part of a line end. A lone CR is kept for the output
    // stream to show.
    if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    out += utf8[i];
  }
  return out;
}

// The steps of a call in the order given: runs of step words, and chain
// files, each of which starts again from every weapon.
struct TStepSegment {
  TStepParse Parsed;
  bool FromAll = false;  // a chain file
  std::string File;      // its name, for what it is told
};

// Reads and checks every step before anything is loaded. On failure the
// exit status, with the reason told.
std::optional<int> ReadSteps(std::string_view command, const std::vector<std::string>& words,
                             std::vector<TStepSegment>& segments, std::ostream& err) {
  // Words gather here until a --steps or the end of the call and then become one segment. `--sort
  // price --steps A --undo` gives three segments: the sort, the chain file A and the undo.
  std::vector<std::string> run;
  // Checks the gathered words and empties `run` for the next stretch; false means the reason has
  // been told. A stretch without steps adds no segment, so this can be called before each --steps
  // and at the end alike.
  auto flush = [&]() -> bool {
    TStepSegment segment{ParseStepWords(run), false, {}};
    run.clear();
    if (segment.Parsed.Error) {
      err << "vkcat " << command << ": " << EnglishText(*segment.Parsed.Error) << "\n";
      return false;
    }
    if (!segment.Parsed.Steps.empty()) segments.push_back(std::move(segment));
    return true;
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "--steps") {
      run.push_back(words[i]);
      continue;
    }
    // The words before --steps are judged before the chain file is opened, so of several mistakes
    // the first in the order of the call is told.
    if (!flush()) return kWrongCall;
    if (i + 1 == words.size()) {
      err << "vkcat " << command << ": --steps needs a chain file\n";
      return kWrongCall;
    }
    const std::string& chain_path = words[++i];
    // Bounded as the viewer bounds it, from a FIFO or a device as well.
    const auto text = ReadWholeFile(chain_path, kChainFileLimit, err);
    // From here to the end of the loop a failure lies in the file and not in the call, hence
    // status 1 instead of 2.
    if (!text) return kFailed;
    TStepSegment segment{ReadStepLines(*text), true, chain_path};
    if (segment.Parsed.Error) {
      err << "vkcat " << command << ": " << chain_path << ": " << EnglishText(*segment.Parsed.Error) << "\n";
      return kFailed;
    }
    // Added even when the file holds no steps: it still starts again from all weapons, which
    // undoes what the words before it selected.
    segments.push_back(std::move(segment));
  }
  if (!flush()) return kWrongCall;
  // Each chain file holds at most kMaxSteps; so do they all together, or a
  // call naming one file many times would run for minutes.
  std::size_t total = 0;
  // Steps that do not change the list are left out of this count and do not use up the limit,
  // though they stay in their segments.
  for (const TStepSegment& segment : segments)
    total += std::count_if(segment.Parsed.Steps.begin(), segment.Parsed.Steps.end(), ChangesTheList);
  if (total > kMaxSteps) {
    err << "vkcat " << command << ": " << total << " steps that change the list in all; one call takes at most "
        << kMaxSteps << "\n";
    return kWrongCall;
  }
  return std::nullopt;
}

// Loads FILE as the viewer does at its first start; false when it cannot,
// with the reader's message told.
bool LoadCatalog(std::string_view command, TCatalog catalog, std::ostream& err) {
  // The order matters: the old state goes first, then the catalog is installed, then direction and
  // damage mode get their starting values. A caller that wants another damage mode has to set it
  // after this function returns.
  ResetProgramState();
  const TLoadOutcome load = InstallCatalog(std::move(catalog));
  if (!load.Ok()) {
    err << "vkcat " << command << ": " << DecodeSjis(load.Message) << "\n";
    return false;
  }
  // A notice is told but does not stop the command; only an outcome that is not Ok does.
  if (!load.Notice.empty()) err << "vkcat " << command << ": " << DecodeSjis(load.Notice) << "\n";
  // As the viewer starts without a settings file: ascending, damage mode 0.
  RangeTransfer.SortAscending = 1;
  SetDamageMode(0);
  return true;
}

// For commands that need just the loaded state. ReadEditedFile uses the other form, to load bytes
// it has already read.
bool LoadCatalog(std::string_view command, const std::string& path, std::ostream& err) {
  return LoadCatalog(command, ReadCatalog(path), err);
}

// Loads `path` as the viewer does and runs the steps as menu commands.
std::optional<int> LoadAndRun(std::string_view command, const std::string& path, const std::vector<std::string>& words,
                              std::ostream& err) {
  // The result is not returned but left in the shared state: after an empty return, callers take
  // the current list, its key, its records or the selection ring from there.
  std::vector<TStepSegment> segments;
  if (auto status = ReadSteps(command, words, segments, err)) return status;
  if (!LoadCatalog(command, path, err)) return kFailed;
  for (const TStepSegment& segment : segments) {
    // Step words go on from the list the segment before them left, while a chain file starts over.
    // The same distinction picks the status: 1 when the steps of a chain file fail on the loaded
    // catalog, 2 when words of the call do.
    if (auto error = segment.FromAll ? RunChainFromAll(segment.Parsed) : RunParsedSteps(segment.Parsed)) {
      err << "vkcat " << command << ": " << (segment.FromAll ? segment.File + ": " : "") << EnglishText(*error) << "\n";
      return segment.FromAll ? kFailed : kWrongCall;
    }
  }
  return std::nullopt;
}

enum class TListingKind { Names, Details };

int PrintListing(TListingKind listing, const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  const std::string_view command = listing == TListingKind::Names ? "list" : "details";
  bool sjis = false, show_key = false;
  std::vector<std::string> rest;
  // Both options are taken out wherever they stand among the words. What is left must be FILE
  // first and then its steps, in their order.
  for (const std::string& arg : args) {
    if (arg == "--sjis") {
      sjis = true;
    } else if (arg == "--show-key") {
      show_key = true;
    } else {
      rest.push_back(arg);
    }
  }
  // The key is no part of a saved file: it goes with the UTF-8 names only.
  if ((show_key && (sjis || listing != TListingKind::Names)) || rest.empty() || rest[0].starts_with("--"))
    return WrongCall(err);
  if (auto status = LoadAndRun(command, rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), err))
    return *status;

  const std::vector<std::string> lines = CurrentListLines();
  if (show_key) {
    const TListKey* key = CurrentListKey();
    for (std::size_t k = 0; k < lines.size(); ++k) {
      out.Text << DecodeSjis(lines[k]);
      // Lines are in list order but the key's values are stored by record, so LineRecord[k] leads
      // from line k to its value. Without a key the tab is left out too.
      if (key) out.Text << '\t' << key->Values[LineRecord[k]];
      out.Text << '\n';
    }
    return kDone;
  }
  // Both forms of output start from the bytes of a saved file. Without --sjis these are decoded
  // afterwards, so the two cannot differ in content.
  const std::string bytes =
      listing == TListingKind::Names ? NameListBytes(lines) : DetailListBytes(static_cast<int>(lines.size()));
  if (sjis)
    out.Exact << bytes;
  else
    out.Text << ForTerminal(bytes);
  return kDone;
}

int List(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  return PrintListing(TListingKind::Names, args, out, err);
}

int Details(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  return PrintListing(TListingKind::Details, args, out, err);
}

int Table(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  TTableFormat format = TTableFormat::Tsv;
  // Left unset, the table gets its standard columns from SelectionTableFile; set, it gets the
  // named ones in the order given.
  std::optional<std::vector<TTableColumn>> columns;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format") {
      // A --format at the end of the call is handled like an unknown name, so args[i + 1] is read
      // only when it exists.
      const auto named = i + 1 < args.size() ? TableFormatNamed(args[i + 1]) : std::nullopt;
      if (!named) {
        err << "vkcat table: --format takes tsv, csv, csv-excel, json or xlsx\n";
        return kWrongCall;
      }
      format = *named;
      ++i;
    } else if (args[i] == "--columns") {
      // With no word after --columns the result is made up as an unknown column with an empty
      // name, which leads to the message that a column name is missing.
      const TColumnList named = i + 1 < args.size() ? ColumnsNamed(args[i + 1]) : TColumnList{{}, ""};
      if (named.Unknown) {
        err << "vkcat table: --columns: "
            << (named.Unknown->empty() ? "a column name is missing" : "unknown column \"" + *named.Unknown + "\"")
            << "\n";
        return kWrongCall;
      }
      columns = named.Columns;
      ++i;
    } else {
      // Options not known here are kept too: after FILE they reach the step reader, which judges
      // them. In the place of FILE they bring the usage.
      rest.push_back(args[i]);
    }
  }
  if (rest.empty() || rest[0].starts_with("--")) return WrongCall(err);
  if (auto status = LoadAndRun("table", rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), err))
    return *status;
  const TTableFile file =
      columns ? TableFile(SelectionTableOf(*columns, CurrentRecords()), format) : SelectionTableFile(format);
  if (!file.Ok) {
    err << "vkcat table: " << file.Error << "\n";
    return kFailed;
  }
  out.Exact << file.Bytes;
  return kDone;
}

// The record a typed weapon names in the loaded file, or the reason it names none.
std::optional<int16_t> NamedWeapon(std::string_view command, const std::string& typed, std::ostream& err) {
  const TSjisEncoding sjis = EncodeSjis(typed);
  // Text that Shift-JIS cannot hold is looked up as the single byte 01, so that it takes the same
  // path as other text. The lookup needs a loaded catalog.
  const TWeaponLookup found = FindWeapon(sjis.Ok ? sjis.Bytes : std::string("\x01"));
  if (found.Record) return found.Record;
  err << "vkcat " << command << ": ";
  if (typed.starts_with('#'))
    err << "no weapon " << typed << ": the file holds #1..#" << WeaponCount << "\n";
  else if (found.SameName.size() > 1) {
    err << "several weapons are named \"" << typed << "\":";
    // Records count from 0 and the #N a user types from 1, hence the + 1: record 0 is printed as
    // #1.
    for (int16_t r : found.SameName) err << " #" << r + 1;
    err << "; name one by its number\n";
  } else
    err << "no weapon is named \"" << typed << "\"\n";
  return std::nullopt;
}

int Compare(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  bool sjis = false;
  int16_t mode = 0;
  // Kept as indices from 0, while the user counts distances from 1: `--distances 3..5` becomes {2,
  // 4}, and the default covers all of them.
  TDistanceRange range{0, kDistances - 1};
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An option that takes a value is recognised only with a word after it. As the last word it
    // falls through to the test for a leading `--` and brings the usage.
    const bool last = i + 1 == args.size();
    if (arg == "--sjis") {
      sjis = true;
    } else if (arg == "--damage-mode" && !last) {
      const auto n = ReadWholeNumber(args[++i], 0, kDamageModes - 1);
      if (!n) {
        err << "vkcat compare: --damage-mode " << args[i] << ": not a formula 0..5\n";
        return kWrongCall;
      }
      mode = static_cast<int16_t>(*n);
    } else if (arg == "--distances" && !last) {
      const std::string& text = args[++i];
      // "3..5" splits at index 1 into 3 and 5. Without the dots the first substr takes the whole
      // text and `to` stays empty, so a lone 4 is refused and not read as a single distance.
      const std::size_t dots = text.find("..");
      const auto from = ReadWholeNumber(std::string_view(text).substr(0, dots), 1, kDistances);
      const auto to = dots == std::string::npos
                          ? std::nullopt
                          : ReadWholeNumber(std::string_view(text).substr(dots + 2), 1, kDistances);
      if (!from || !to || *from > *to) {
        err << "vkcat compare: --distances " << text << ": not FROM..TO with 1 <= FROM <= TO <= 9\n";
        return kWrongCall;
      }
      range = {static_cast<int>(*from - 1), static_cast<int>(*to - 1)};
    } else if (arg.starts_with("--")) {
      return WrongCall(err);
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.size() < 2) return WrongCall(err);
  // The 1 is for FILE, which stands before the weapons in `rest`.
  if (rest.size() > 1 + kMaxComparedAsked) {
    err << "vkcat compare: at most " << kMaxComparedAsked << " weapons side by side\n";
    return kWrongCall;
  }
  if (!LoadCatalog("compare", rest[0], err)) return kFailed;
  // Has to come after the load, which sets damage mode 0, and before the comparison is built.
  SetDamageMode(mode);
  std::vector<int16_t> records;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const std::optional<int16_t> record = NamedWeapon("compare", rest[i], err);
    if (!record) return kWrongCall;
    // Compared by record and not by the typed word, so #3 and the exact name of weapon 3 count as
    // the same weapon.
    if (std::find(records.begin(), records.end(), *record) != records.end()) {
      err << "vkcat compare: weapon #" << *record + 1 << " is named twice\n";
      return kWrongCall;
    }
    records.push_back(*record);
  }
  const std::string text = ComparisonText(BuildComparison(records, range));
  if (sjis)
    out.Exact << text;
  else
    out.Text << ForTerminal(text);
  return kDone;
}

int Profile(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  bool svg = false, drawing = false;  // drawing: an option that only the SVG has
  int width = kChartWidth, height = kChartHeight;
  std::size_t weapons = kMaxCompared;
  TChartView view;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The word after the current one, or an empty view at the end of the call. Branches that take
    // a value step over it with ++i once it has been accepted.
    const std::string_view value = i + 1 < args.size() ? std::string_view(args[i + 1]) : std::string_view();
    if (args[i] == "--format") {
      if (value != "tsv" && value != "svg") {
        err << "vkcat profile: --format takes tsv or svg\n";
        return kWrongCall;
      }
      svg = args[++i] == "svg";
    } else if (args[i] == "--size") {
      // As the chart window's size, so its saved SVG can be made again here.
      const std::size_t x = value.find('x');
      // 720x540 splits at index 3 into 720 and 540. Without an x the whole text is tried as the
      // width and the height stays empty, which refuses the size.
      const auto w = ReadWholeNumber(value.substr(0, x), 1, kMaxChartSide);
      const auto h =
          x == std::string_view::npos ? std::nullopt : ReadWholeNumber(value.substr(x + 1), 1, kMaxChartSide);
      if (!w || !h) {
        err << "vkcat profile: --size takes WIDTHxHEIGHT in pixels, 1..10000 each\n";
        return kWrongCall;
      }
      width = static_cast<int>(*w), height = static_cast<int>(*h);
      ++i, drawing = true;
    } else if (args[i] == "--log") {
      const auto panels = ReadPanelWords(value);
      if (!panels) {
        err << "vkcat profile: --log takes power, hit-rate and expected, joined by commas\n";
        return kWrongCall;
      }
      // Panels add up over several --log options; a later one does not switch off what an earlier
      // one named.
      for (int p = 0; p < kChartPanels; ++p) view.LogScale[p] = view.LogScale[p] || (*panels)[p];
      ++i, drawing = true;
    } else if (args[i] == "--clip-outliers") {
      view.ClipOutliers = drawing = true;
    } else if (args[i] == "--weapons") {
      const auto n = ReadWholeNumber(value, 1, kMaxComparedAsked);
      if (!n) {
        err << "vkcat profile: --weapons takes a count 1.." << kMaxComparedAsked << "\n";
        return kWrongCall;
      }
      weapons = static_cast<std::size_t>(*n);
      ++i, drawing = true;
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.empty() || rest[0].starts_with("--")) return WrongCall(err);
  // Tested after the whole call is read, so --size may stand before --format svg, and before the
  // file is loaded. A drawing option without the SVG is refused and not silently ignored.
  if (drawing && !svg) {
    err << "vkcat profile: --size, --log, --clip-outliers and --weapons draw the chart: add --format svg\n";
    return kWrongCall;
  }
  if (auto status = LoadAndRun("profile", rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()), err))
    return *status;
  const TSelectionRing& ring = SelectionRing;
  // A view of the ring's current slot and not a copy: it is good only as long as no further step
  // changes the ring.
  const std::span<const int16_t> selection(ring.Slot[ring.Current], ring.SlotCount[ring.Current]);
  // The chart takes the first weapons up to the limit, the TSV the whole selection. With three
  // weapons listed and a limit of four, min gives 3, since first() must not reach past the end of
  // the span.
  if (svg)
    out.Exact << RangeChartSvg(
        DrawRangeChart(ChartSeries(selection.first(std::min(selection.size(), weapons))), width, height, view));
  else
    out.Text << ProfileTsv(selection);
  return kDone;
}

// As diff(1): 0 the same, 1 different, 2 trouble.
int Diff(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  // Here 1 is a proper result and not a failure, so the shared names would mislead. WrongCall
  // returns 2 as well, which agrees with kTrouble.
  constexpr int kDiffer = 1, kTrouble = 2;
  TDiffFormat format = TDiffFormat::Text;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--format") {
      const auto named = i + 1 < args.size() ? DiffFormatNamed(args[i + 1]) : std::nullopt;
      if (!named) {
        err << "vkcat diff: --format takes text, tsv or json\n";
        return kTrouble;
      }
      format = *named;
      ++i;
    } else if (args[i].starts_with("--")) {
      return WrongCall(err);
    } else {
      files.push_back(args[i]);
    }
  }
  if (files.size() != 2) return WrongCall(err);
  // The two catalogs are held side by side and compared directly. Neither is installed as the
  // program's state, which has room for one loaded file.
  TCatalog catalogs[2];
  for (int k = 0; k < 2; ++k) {
    catalogs[k] = ReadCatalog(files[k]);
    // Each outcome is judged before the next file is read, so when both files are bad only OLD is
    // told.
    const TLoadOutcome& outcome = catalogs[k].Outcome;
    // The reader's message names the file only when it cannot be read.
    const std::string which = outcome.Status == TLoadStatus::CannotRead ? "" : files[k] + ": ";
    if (!outcome.Ok()) {
      err << "vkcat diff: " << which << DecodeSjis(outcome.Message) << "\n";
      return kTrouble;
    }
    if (!outcome.Notice.empty()) err << "vkcat diff: " << which << DecodeSjis(outcome.Notice) << "\n";
  }
  const TCatalogDiff diff = DiffCatalogs(catalogs[0], catalogs[1]);
  // Every format is text for a person's terminal as much as for a program.
  out.Text << DiffReport(diff, catalogs[0], catalogs[1], format);
  return diff.Same() ? kDone : kDiffer;
}

// The chain the steps leave, as the chain window lists it.
int Explain(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  if (args.empty() || args[0].starts_with("--")) return WrongCall(err);
  std::vector<TStepSegment> segments;
  if (auto status = ReadSteps("explain", std::vector<std::string>(args.begin() + 1, args.end()), segments, err))
    return *status;
  if (!LoadCatalog("explain", args[0], err)) return kFailed;
  // The segments are collected here in the order of the call and not run by LoadAndRun, which
  // stops at the first step that fails. This command has to go on and list such a step with its
  // reason.
  TListing listing;
  for (const TStepSegment& segment : segments) {
    if (segment.FromAll)
      listing.ChainFile(segment.Parsed);
    else
      listing.Words(segment.Parsed);
  }
  const TListedChain steps = listing.Steps();
  const std::optional<std::vector<int16_t>> counts = listing.Counts();
  // Counts the listing already has are used; only when it has none is the chain replayed to find
  // them.
  for (const TChainLine& line : ChainLines(steps, counts ? *counts : ReplayListed(steps))) {
    out.Text << line.Count << '\t' << (line.Disabled ? "[" + line.Words + "]" : line.Words);
    if (line.Refusal) out.Text << "\trefused: " << EnglishReason(*line.Refusal);
    out.Text << '\n';
  }
  return kDone;
}

enum class TFileEdit { Set, Add, Remove };

// FILE, then the weapon for set and remove, then FIELD=VALUE words for set
// and add; --output OUT anywhere.
struct TEditCall {
  std::string File, Weapon, Output;
  std::vector<std::string> Assignments;
};

std::optional<TEditCall> ReadEditCall(TFileEdit edit, const std::vector<std::string>& args) {
  TEditCall call;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A second --output fails the test for an empty Output, reaches the branch for unknown options
    // and refuses the call. So does an --output with nothing after it.
    if (args[i] == "--output" && i + 1 < args.size() && call.Output.empty()) {
      call.Output = args[++i];
    } else if (args[i].starts_with("--")) {
      return std::nullopt;
    } else {
      rest.push_back(args[i]);
    }
  }
  // The number of leading words that are no assignments: FILE for add, FILE and the weapon for the
  // other two. `set F #3 FIELD=5` leaves three words, two fixed and one assignment. Set needs at
  // least one assignment, remove takes none, and add may go without.
  const std::size_t fixed = edit == TFileEdit::Add ? 1 : 2;
  if (rest.size() < fixed || (edit == TFileEdit::Set && rest.size() == fixed) ||
      (edit == TFileEdit::Remove && rest.size() != fixed))
    return std::nullopt;
  call.File = rest[0];
  if (fixed == 2) call.Weapon = rest[1];
  call.Assignments.assign(rest.begin() + static_cast<std::ptrdiff_t>(fixed), rest.end());
  return call;
}

// Reads FILE whole and loads those bytes as the viewer loads a file, so
// that a weapon is named as in the viewer and only a file the viewer loads
// is changed.
std::optional<TDiskCopy> ReadEditedFile(std::string_view command, const std::string& path, std::ostream& err) {
  TFileRead read = ReadDiskCopy(path);
  // A missing file can come back as Ok with a stamp that says it does not exist. An edit needs a
  // file to start from, so this is turned into the system's usual error for a file not found.
  if (read.Ok && !read.Copy.Stamp.Exists) read = {false, std::strerror(ENOENT), {}};
  if (!read.Ok) {
    err << "vkcat " << command << ": cannot read " << path << ": " << read.Error << "\n";
    return std::nullopt;
  }
  // The bytes just read are loaded, not the path a second time. A record index found in the
  // catalog then belongs to the very bytes that are edited, even if the file on disk changes in
  // between.
  if (!LoadCatalog(command, ReadCatalogBytes(read.Copy.Bytes, path), err)) return std::nullopt;
  return std::move(read.Copy);
}

int EditWeapons(TFileEdit edit, const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  const std::string_view command = edit == TFileEdit::Set ? "set" : edit == TFileEdit::Add ? "add" : "remove";
  const std::optional<TEditCall> call = ReadEditCall(edit, args);
  if (!call) return WrongCall(err);
  const std::optional<TDiskCopy> read = ReadEditedFile(command, call->File, err);
  if (!read) return kFailed;
  std::optional<int16_t> weapon;
  // After this block set and remove have a record, which the dereferences of `weapon` below rely
  // on. For add it stays empty and is not used.
  if (edit != TFileEdit::Add) {
    weapon = NamedWeapon(command, call->Weapon, err);
    if (!weapon) return kFailed;
  }

  // Kept unchanged beside `after`: set takes the present record from it, and CheckFile is given
  // both.
  const TWeaponFile before(read->Bytes);
  TWeaponFile after = before;
  const auto refuse = [&](const TEditError& error) {
    err << "vkcat " << command << ": " << EnglishText(error) << "; nothing written\n";
    return kFailed;
  };
  if (edit == TFileEdit::Remove) {
    after.Remove(static_cast<std::size_t>(*weapon));
  } else {
    // Set starts from the record as it is and add from a new one; the assignments are then applied
    // to this copy. It goes into `after` only when they have all been accepted.
    RecordBytes record = edit == TFileEdit::Set ? before.Record(static_cast<std::size_t>(*weapon)) : NewWeaponRecord();
    if (auto error = ApplyAssignments(record, call->Assignments)) return refuse(*error);
    if (edit == TFileEdit::Set)
      after.Replace(static_cast<std::size_t>(*weapon), record);
    else
      after.Insert(after.Count(), record);
  }
  // All three edits pass this check before the save, so a refusal here leaves the disk as it was.
  if (auto error = CheckFile(before, after)) return refuse(*error);

  // Another name is written whatever it holds, as build writes OUT.
  const bool in_place = call->Output.empty();
  const std::string& target = in_place ? call->File : call->Output;
  // In place, the copy read at the start goes along, so that a file changed since then is reported
  // as ChangedOnDisk and not overwritten. For another OUT there is no earlier copy to hold it
  // against, and the pointer is null.
  const TSaveOutcome saved = SaveWeaponFile({target, after.Bytes(), in_place ? &*read : nullptr, false, in_place});
  if (saved.Status == TSaveOutcome::TStatus::ChangedOnDisk) {
    err << "vkcat " << command << ": " << target << " changed on disk since it was read; nothing written\n";
    return kFailed;
  }
  if (!saved.Ok()) {
    err << "vkcat " << command << ": cannot write " << target << ": " << saved.Error << "\n";
    return kFailed;
  }
  // The weapon was inserted at the end, so the new count is also its number from 1: added to a
  // file of 120 weapons it is #121.
  if (edit == TFileEdit::Add) out.Text << "#" << after.Count() << "\n";
  return kDone;
}

int Set(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  return EditWeapons(TFileEdit::Set, args, out, err);
}

int Add(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  return EditWeapons(TFileEdit::Add, args, out, err);
}

int Remove(const std::vector<std::string>& args, TOutput out, std::ostream& err) {
  return EditWeapons(TFileEdit::Remove, args, out, err);
}

using CommandFunction = int (*)(const std::vector<std::string>&, TOutput, std::ostream&);

// All commands share one signature so that they fit this table; Run receives the words after the
// command's own name.
struct TCommand {
  std::string_view Name;
  CommandFunction Run;
};

// A new command needs an entry here and its lines in kUsage. Names are matched whole, so a
// shortened one finds nothing.
constexpr TCommand kCommands[] = {
    {"dump", Dump},       {"build", Build},     {"list", List},       {"details", Details},
    {"table", Table},     {"compare", Compare}, {"profile", Profile}, {"diff", Diff},
    {"explain", Explain}, {"set", Set},         {"add", Add},         {"remove", Remove},
};

}  // namespace

int RunVkcat(const std::vector<std::string>& args, std::ostream& out, std::ostream& terminal_err) {
  // Messages quote file names, TSV cells and weapon names, and the text
  // output weapon names: what is in them must not reach the terminal as
  // commands.
  TVisibleStreamBuf visible_err(terminal_err), visible_out(out);
  std::ostream err(&visible_err), text(&visible_out);
  // Exact is the caller's stream itself, so the bytes of a workbook or a Shift-JIS list pass
  // unchanged. Text goes through the escaping buffer first.
  const TOutput output{text, out};
  // Holds only when it is the sole word. With more words after it, --help matches no command and
  // ends in the usage on the error stream with status 2.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    text << kUsage;
    return kDone;
  }
  if (args.size() == 1 && args[0] == "--version") {
    text << "vkcat " << VK_VERSION << "\n" << kCopyrightLine << "\n" << kLicenceLines;
    return kDone;
  }
  // Must come before the search below, which reads args[0].
  if (args.empty()) return WrongCall(err);
  for (const TCommand& command : kCommands) {
    if (args[0] == command.Name) {
      return command.Run(std::vector<std::string>(args.begin() + 1, args.end()), output, err);
    }
  }
  return WrongCall(err);
}

namespace {

// Standard output written with write(2), so that a failure keeps its reason.
class TFdOutBuf : public std::streambuf {
 public:
  // The whole array becomes the put area, so output gathers there until it is full or a sync is
  // asked for.
  explicit TFdOutBuf(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
  // Writes what is still held. A failure at this point can no longer be asked for with Error(), so
  // the owner has to flush and check before the buffer goes.
  ~TFdOutBuf() override { sync(); }
  int Error() const { return error_; }

 protected:
  // Called when the 65536 bytes are used up. After a good sync the put area is empty, so the sputc
  // finds room and does not come back here. With eof for `c` this only flushes, and not_eof keeps
  // the result from looking like a failure.
  int_type overflow(int_type c) override {
    if (sync() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* p = pbase();
    while (p < pptr() && !error_) {
      // write may take only part of what it is given: with 65536 bytes pending and 4096 taken, p
      // moves on by 4096 and the loop sends the rest.
      const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        error_ = errno;
      else
        p += n;
    }
    // The area is emptied after a failure too. error_ keeps the first reason and is not reset, so
    // from then on the loop is skipped, later output is dropped and each sync returns -1.
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ ? -1 : 0;
  }

 private:
  int fd_;
  int error_ = 0;
  char buffer_[65536];
};

}  // namespace

int VkcatMain(int argc, char** argv) {
  TFdOutBuf stdout_buffer(STDOUT_FILENO);
  std::ostream out(&stdout_buffer);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const int status = RunVkcat(args, out, std::cerr);
  // Must come before Error() is asked: a short output may have stayed in the buffer until now, so
  // a full disk would first show here.
  out.flush();
  // A write error takes the place of the command's own status, so a caller does not take cut-off
  // output for a finished run.
  if (stdout_buffer.Error() == 0) return status;
  TVisibleStreamBuf visible(std::cerr);
  std::ostream(&visible) << "vkcat: write error: " << std::strerror(stdout_buffer.Error()) << "\n";
  return kFailed;
}
