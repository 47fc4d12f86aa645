#include "shell/file_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "base/sjis.h"
#include "platform/file_name.h"
#include "platform/frame.h"
#include "platform/open_save_dialog.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/vk_client.h"

namespace {

// The folders' keys in [Extras]; the settings' table of keys read at start
// names them too.
constexpr const char* kFolderKeys[] = {"ExportFolder", "ChainFolder", "ChartFolder", "DataFolder"};
constexpr int kFolderBytes = 4097;

const TSjisText kUnknownExtension("拡張子がどの種類にも当たらないので、選んだ種類で保存します：");

// "*.tsv" gives tsv; a type of every file ("*.*", "*") none.
std::string PatternExtension(const std::string& pattern) {
  const std::string first = pattern.substr(0, pattern.find(';'));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0 || first.find('*', 2) != std::string::npos) return {};
  return first.substr(2);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The extension of the file's own name (after its last dot), or none.
std::optional<std::string> NameExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return Lower(name.substr(dot + 1));
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

TFileFolders& Folders(TVkClient& client) { return client.Additions().Get<TFileFolders>(); }

// The dialog's record for a kind: its types, the name proposed, the folder
// last used, the extension a bare name gets.
void Prepare(TVkClient& client, const TFileKind& kind, TOpenSaveDialog::TData& data, bool save) {
  data.SetFilter(kind.Filter);
  if (save && kind.Proposed) data.SetFileName(kind.Proposed);
  if (kind.FolderKey) {
    const std::string folder = Folders(client).Folder(kind.FolderKey);
    if (!folder.empty()) data.SetInitialDir(folder.c_str());
  }
  if (save && kind.Completes) {
    const auto entries = data.FilterEntries();
    if (!entries.empty()) data.SetDefExt(PatternExtension(entries.front().second).c_str());
  }
}

void TellInStatusBar(const std::string& sjis) {
  if (const TProgram* program = TProgram::Current(); program && program->Frame())
    if (TStatusBar* bar = program->Frame()->GetStatusBar()) bar->SetText(sjis.c_str());
}

}  // namespace

TNamedType TypeOfName(std::string_view path, std::span<const std::string> extensions, std::size_t chosen) {
  if (chosen >= extensions.size()) chosen = 0;
  const std::optional<std::string> typed = NameExtension(path);
  if (!typed) return {chosen, false};
  if (chosen < extensions.size() && Lower(extensions[chosen]) == *typed) return {chosen, false};
  for (std::size_t i = 0; i < extensions.size(); ++i)
    if (!extensions[i].empty() && Lower(extensions[i]) == *typed) return {i, false};
  return {chosen, true};
}

std::optional<TChosenFile> AskSaveFile(TVkClient& client, const TFileKind& kind, const TSaveQuestion* question) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  Prepare(client, kind, data, true);
  if (question) {
    data.ChoiceCaption = question->Caption;
    data.Choices = question->Choices;
    data.Choice = question->Offered;
  }
  TFileSaveDialog dialog(&client, data, nullptr, kind.Title);
  if (dialog.Execute() != IDOK || !data.FileName || !data.FileName[0]) return std::nullopt;
  TChosenFile chosen{data.FileName, 0, data.Choice};
  std::vector<std::string> extensions;
  for (const auto& entry : data.FilterEntries()) extensions.push_back(PatternExtension(entry.second));
  const std::size_t type = data.FilterIndex >= 1 ? static_cast<std::size_t>(data.FilterIndex - 1) : 0;
  const TNamedType named = TypeOfName(chosen.Path, extensions, type);
  chosen.Type = named.Type;
  // Only where the types are formats of their own does a name's extension matter.
  std::vector<std::string> formats = extensions;
  std::erase(formats, std::string());
  std::sort(formats.begin(), formats.end());
  if (named.Unknown && std::unique(formats.begin(), formats.end()) - formats.begin() > 1) {
    const auto entries = data.FilterEntries();
    TellInStatusBar(kUnknownExtension.str() + FileNameToSjis(chosen.Path.c_str()) + " (" +
                    (chosen.Type < entries.size() ? entries[chosen.Type].first : std::string()) + ")");
  }
  if (kind.FolderKey) Folders(client).Used(kind.FolderKey, chosen.Path);
  return chosen;
}

std::optional<std::string> AskOpenFile(TVkClient& client, const TFileKind& kind) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  Prepare(client, kind, data, false);
  TFileOpenDialog dialog(&client, data, nullptr, kind.Title);
  if (dialog.Execute() != IDOK || !data.FileName || !data.FileName[0]) return std::nullopt;
  if (kind.FolderKey) Folders(client).Used(kind.FolderKey, data.FileName);
  return std::string(data.FileName);
}

TFileFolders::TFileFolders(TVkClient& client) : TAddition(client) {
  for (const char* key : kFolderKeys) folders_.emplace_back(key, ReadSetting(kExtrasSection, key, "", kFolderBytes));
}

std::string TFileFolders::Folder(const char* key) const {
  for (const auto& [k, folder] : folders_)
    if (k == key) return IsFolder(folder) ? folder : std::string();
  return {};
}

void TFileFolders::Used(const char* key, const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) {
    // A bare name is in the current folder.
    char here[4096];
    if (!::getcwd(here, sizeof here)) return;
    folder = here;
  }
  for (auto& [k, kept] : folders_)
    if (k == key) kept = folder;
}

namespace {

// A line of velko.ini holds no line end, and its value is read back with
// the blanks around it trimmed, to at most kFolderBytes - 1 bytes.
bool ReadsBackAsItself(const std::string& value) {
  constexpr const char* kTrimmed = " \t\v\f";
  return value.find_first_of("\r\n") == std::string::npos && value.size() < kFolderBytes &&
         value.find_first_of(kTrimmed) != 0 && value.find_last_of(kTrimmed) != value.size() - 1;
}

}  // namespace

void TFileFolders::WriteSettings(TSettingsWrites& writes) const {
  // A folder whose name the next start would read otherwise is not kept,
  // rather than refuse the whole close's batch or keep another name.
  for (const auto& [key, folder] : folders_)
    if (!folder.empty() && ReadsBackAsItself(folder)) writes.Write(kExtrasSection, key.c_str(), folder);
}
