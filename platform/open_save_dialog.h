// The file-open and Save As dialogs and their data record.
//
// TData keeps the filter and the texts in Shift-JIS, as the program writes
// them, and the file name in the file system's own bytes, as fopen takes it.
// The file-name buffer grows when a longer path is chosen, so no path is
// ever cut to a fixed length.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

constexpr uint32_t OFN_READONLY = 0x00000001;
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
constexpr uint32_t OFN_SHOWHELP = 0x00000010;
constexpr uint32_t OFN_NOVALIDATE = 0x00000100;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr uint32_t OFN_CREATEPROMPT = 0x00002000;
constexpr uint32_t OFN_NOREADONLYRETURN = 0x00008000;

constexpr int kDefaultMaxPath = 260;

class TOpenSaveDialog {
 public:
  struct TData {
    // `filter` is "label|pattern|label|pattern|..." (a trailing '|' or "||"
    // ends it); null fields are empty.
    TData(uint32_t flags = 0, const char* filter = nullptr, char* custom_filter = nullptr,
          const char* initial_dir = nullptr, const char* def_ext = nullptr, int max_path = 0, int filter_index = 0);
    ~TData();
    TData(const TData&) = delete;
    TData& operator=(const TData&) = delete;

    uint32_t Flags;
    uint32_t Error = 0;
    char* FileName;  // MaxPath bytes, NUL-terminated
    int MaxPath;
    char* Filter;      // Shift-JIS, '|'-separated
    int FilterIndex;   // 1-based entry the dialog starts on (0: the first)
    char* InitialDir;  // empty: the current directory
    // Without the dot; empty: none. When set, Save As gives a name typed
    // without an extension the chosen file type's (this one for a type of
    // every file) before it asks whether to replace that name.
    char* DefExt;

    // A further question under the file type, such as a picture's size: its
    // caption, the choices offered, and the choice made or typed (all
    // Shift-JIS). No caption, no question.
    std::string ChoiceCaption;
    std::vector<std::string> Choices;
    std::string Choice;

    void SetFilter(const char* filter);
    void SetFileName(const char* name);  // grows the buffer as needed
    void SetInitialDir(const char* dir);
    void SetDefExt(const char* extension);
    // The filter's entries as (label, pattern) pairs, in Shift-JIS.
    std::vector<std::pair<std::string, std::string>> FilterEntries() const;
  };

  TOpenSaveDialog(TWindow* parent, TData& data, const char* title, bool save);
  virtual ~TOpenSaveDialog() = default;
  // IDOK with the chosen path in FileName, or IDCANCEL.
  int Execute();

  TData& Data;

 private:
  TWindow* parent_;
  std::string title_;  // Shift-JIS; empty: the dialog's own
  bool save_;
};

class TFileOpenDialog : public TOpenSaveDialog {
 public:
  TFileOpenDialog(TWindow* parent, TData& data, const char* template_name = nullptr, const char* title = nullptr,
                  TModule* module = nullptr);
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  TFileSaveDialog(TWindow* parent, TData& data, const char* template_name = nullptr, const char* title = nullptr,
                  TModule* module = nullptr);
};
