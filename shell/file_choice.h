// The file dialogs of the saves and the chain's run, made one way: what a
// kind of file offers (its types, the name proposed, the folder it opens
// in) and what a save then writes where.
//
// A save of the program's own (an addition's) opens in the folder last used
// for its kind, kept in velko.ini's [Extras]; a typed extension that names
// one of its types wins over the chosen type (an unknown one keeps the
// chosen type, and the status bar says so); a bare name gets the chosen
// type's extension before the dialog asks whether to replace it, so the
// question is about the file written. The saved lists of 編集 take the same
// road as they always did: the current folder, the name as typed.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/addition.h"

class TVkClient;

struct TFileKind {
  const char* Title;      // Shift-JIS
  const char* Filter;     // Shift-JIS: the types, "label|*.ext|...||"
  const char* Proposed;   // the name proposed by Save As; null: none
  const char* FolderKey;  // [Extras]'s key of the folder last used; null: the current folder
  bool Completes;         // a bare name gets the chosen type's extension
};

struct TChosenFile {
  std::string Path;
  std::size_t Type = 0;  // of the kind's types, in the filter's order: what to write
  std::string Answer;    // to the save's further question, as chosen or typed
};

// A further question Save As asks under the file type, such as a picture's
// size (all Shift-JIS).
struct TSaveQuestion {
  std::string Caption;
  std::vector<std::string> Choices;
  std::string Offered;  // what the box holds at first
};

// The type a chosen name is written as, from the extension of each type
// (empty for a type of every file): the one its own extension names (the
// chosen type if it has that extension too, else the first that does), or
// else the chosen type; `Unknown` when the name's extension names no type.
struct TNamedType {
  std::size_t Type = 0;
  bool Unknown = false;
};
TNamedType TypeOfName(std::string_view path, std::span<const std::string> extensions, std::size_t chosen);

// Save As for a kind: the file to write and its type, or none when the user
// cancelled.
std::optional<TChosenFile> AskSaveFile(TVkClient& client, const TFileKind& kind,
                                       const TSaveQuestion* question = nullptr);
// The open dialog for a kind: the path chosen, or none.
std::optional<std::string> AskOpenFile(TVkClient& client, const TFileKind& kind);

// The folders last used for each kind of file, read at start with the other
// settings and written with the close's.
class TFileFolders : public TAddition {
 public:
  explicit TFileFolders(TVkClient& client);
  static std::span<const TAdditionCommand> Commands() { return {}; }

  // The folder last used for `key`, or empty when it is none now.
  std::string Folder(const char* key) const;
  void Used(const char* key, const std::string& path);
  void WriteSettings(TSettingsWrites& writes) const override;

 private:
  std::vector<std::pair<std::string, std::string>> folders_;  // key, folder
};
