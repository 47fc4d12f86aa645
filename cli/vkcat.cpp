#include "cli/vkcat.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/tsv.h"
#include "data/atomic_file.h"

namespace {

constexpr std::string_view kUsage =
    "usage: vkcat dump FILE\n"
    "       vkcat build TSV OUT\n"
    "       vkcat --help\n"
    "\n"
    "dump   prints the raw values of a weapon data file as TSV: one header\n"
    "       row, one weapon per line, texts decoded from Shift-JIS to UTF-8.\n"
    "build  writes the data file OUT from a TSV in that form. Any bad value\n"
    "       stops it with the line and column named; OUT is then untouched.\n";

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongCall = 2;

int WrongCall(std::ostream& err) {
  err << kUsage;
  return kWrongCall;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::ostream& err) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << "vkcat: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    err << "vkcat: cannot read " << path << "\n";
    return std::nullopt;
  }
  return bytes;
}

int Dump(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return WrongCall(err);
  const auto bytes = ReadWholeFile(args[0], err);
  if (!bytes) return kFailed;
  const DumpResult dump = DumpWeaponFile(*bytes);
  for (const std::string& note : dump.notes) err << "vkcat dump: " << args[0] << ": " << note << "\n";
  out << dump.tsv;
  return kDone;
}

int Build(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
  if (args.size() != 2) return WrongCall(err);
  const std::string& tsv_path = args[0];
  const std::string& out_path = args[1];
  const auto text = ReadWholeFile(tsv_path, err);
  if (!text) return kFailed;
  const TsvParseResult parsed = ParseWeaponTsv(*text);
  if (parsed.error) {
    err << "vkcat build: " << tsv_path << ": " << DescribeTsvError(*parsed.error) << "\n";
    return kFailed;
  }
  const auto bytes = WeaponFileBytes(parsed.weapons);
  if (!bytes) {
    err << "vkcat build: " << tsv_path << ": a weapon does not fit its record\n";
    return kFailed;
  }
  const WriteResult written = WriteFileAtomically(out_path, *bytes);
  if (!written.ok) {
    err << "vkcat build: cannot write " << out_path << ": " << written.error << "\n";
    return kFailed;
  }
  return kDone;
}

using CommandFunction = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

struct Command {
  std::string_view name;
  CommandFunction run;
};

constexpr Command kCommands[] = {
    {"dump", Dump},
    {"build", Build},
};

}  // namespace

int RunVkcat(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return kDone;
  }
  if (args.empty()) return WrongCall(err);
  for (const Command& command : kCommands) {
    if (args[0] == command.name) {
      return command.run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
  }
  return WrongCall(err);
}
