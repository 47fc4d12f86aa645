/*
 * Turns a table of listed weapons into the bytes of one file: the text formats come from
 * TableText, a workbook from libxlsxwriter. For a workbook the library is loaded once, a memory
 * file is made to receive its output, the cells are filled in, and closing the book writes the
 * finished file, which is then read back. A failure on the way ends the work with Ok false, a
 * reason in Error and no bytes.
 */
#include "spreadsheet/table_file.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <type_traits>

namespace {

// The library writes to a path only. An unnamed file in memory is one, so
// the bytes reach the caller (and the atomic writer) without a file on disk.
class TMemoryFile {
 public:
  TMemoryFile() : fd_(memfd_create("vk-xlsx", MFD_CLOEXEC)) {}
  ~TMemoryFile() {
    if (fd_ >= 0) close(fd_);
  }
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  bool Open() const { return fd_ >= 0; }
  // Opening this path reaches the same memory through a new descriptor, so the library can close
  // its own and fd_ stays usable. The path holds only in this process and while this object lives;
  // descriptor 5 gives "/proc/self/fd/5".
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

  bool ReadAll(std::string& bytes) const {
    char buffer[65536];
    // Each read names its offset, so the descriptor's own position plays no part. 100000 bytes may
    // come as 65536 and 34464, and the following 0 ends the loop. A read broken by a signal is
    // repeated at the same offset; another error leaves the part already read in `bytes`.
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd_, buffer, sizeof buffer, at);
      if (n == 0) return true;
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.append(buffer, static_cast<std::size_t>(n));
      at += n;
    }
  }

 private:
  int fd_;
};

// Reproducible builds' convention, so an export can be made again byte for
// byte; otherwise the library stamps the present time.
time_t CreationTime() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  long long seconds = 0;
  if (!epoch || std::from_chars(epoch, epoch + std::strlen(epoch), seconds).ec != std::errc()) return 0;
  return static_cast<time_t>(seconds);
}

// The parse must reach the end of the cell: "12" and "-3" pass, while "1.5" and "12%" stop early
// and stay text, as does an empty cell.
bool IsWholeNumber(const std::string& cell, long long& number) {
  const char* end = cell.data() + cell.size();
  return !cell.empty() && std::from_chars(cell.data(), end, number).ptr == end;
}

// The workbook library, loaded when the first workbook is made: linked, it
// and the cryptography library it needs were loaded at every start, a
// twentieth of the program's start-up, for an export few runs make.
struct TWorkbookLibrary {
  decltype(&workbook_new) New = nullptr;
  decltype(&workbook_set_properties) SetProperties = nullptr;
  decltype(&workbook_add_worksheet) AddWorksheet = nullptr;
  decltype(&workbook_add_format) AddFormat = nullptr;
  decltype(&format_set_bold) SetBold = nullptr;
  decltype(&worksheet_write_string) WriteString = nullptr;
  decltype(&worksheet_write_number) WriteNumber = nullptr;
  decltype(&worksheet_freeze_panes) FreezePanes = nullptr;
  decltype(&worksheet_autofilter) Autofilter = nullptr;
  decltype(&workbook_close) Close = nullptr;
  decltype(&lxw_strerror) ErrorText = nullptr;
  std::string Error;  // why it could not be loaded; empty once it is
};

const TWorkbookLibrary& WorkbookLibrary() {
  // Runs once, on the first call, and the outcome is kept: a failed load is not tried again until
  // the program restarts. The handle stays open because the function pointers taken from it are
  // used later.
  static const TWorkbookLibrary kLibrary = [] {
    TWorkbookLibrary l;
    // RTLD_NOW resolves the library's symbols here, so a missing one becomes an error to report
    // instead of ending the program at a later call.
    void* handle = dlopen(VK_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      l.Error = std::string("the workbook library could not be loaded: ") + (why ? why : VK_XLSXWRITER_SONAME);
      return l;
    }
    bool found = true;
    // One missing name keeps `found` false whatever comes after it, so a partly filled table is
    // reported through Error and not used.
    auto take = [&](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      found = found && function;
    };
    take(l.New, "workbook_new");
    take(l.SetProperties, "workbook_set_properties");
    take(l.AddWorksheet, "workbook_add_worksheet");
    take(l.AddFormat, "workbook_add_format");
    take(l.SetBold, "format_set_bold");
    take(l.WriteString, "worksheet_write_string");
    take(l.WriteNumber, "worksheet_write_number");
    take(l.FreezePanes, "worksheet_freeze_panes");
    take(l.Autofilter, "worksheet_autofilter");
    take(l.Close, "workbook_close");
    take(l.ErrorText, "lxw_strerror");
    if (!found) l.Error = std::string("the workbook library lacks a function: ") + VK_XLSXWRITER_SONAME;
    return l;
  }();
  return kLibrary;
}

void WriteCells(const TWorkbookLibrary& lxw, lxw_workbook* book, const TSelectionTable& table) {
  lxw_worksheet* sheet = lxw.AddWorksheet(book, "武装一覧");
  lxw_format* bold = lxw.AddFormat(book);
  lxw.SetBold(bold);
  for (std::size_t c = 0; c < table.Header.size(); ++c)
    lxw.WriteString(sheet, 0, static_cast<lxw_col_t>(c), table.Header[c].c_str(), bold);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    // Row 0 holds the header, so table row 0 goes to sheet row 1.
    const auto row = static_cast<lxw_row_t>(r + 1);
    for (std::size_t c = 0; c < table.Rows[r].size(); ++c) {
      const std::string& cell = table.Rows[r][c];
      const auto col = static_cast<lxw_col_t>(c);
      long long number = 0;
      // Numeric may be shorter than the row; columns past its end are written as text.
      if (c < table.Numeric.size() && table.Numeric[c] && IsWholeNumber(cell, number))
        lxw.WriteNumber(sheet, row, col, static_cast<double>(number), nullptr);
      else
        lxw.WriteString(sheet, row, col, cell.c_str(), nullptr);
    }
  }
  // The header stays in view and sorts and filters from its cells.
  lxw.FreezePanes(sheet, 1, 0);
  // Without this check an empty header would make size() - 1 wrap round. Three columns and ten
  // rows give the range from 0,0 to 10,2, header included.
  if (!table.Header.empty())
    lxw.Autofilter(sheet, 0, 0, static_cast<lxw_row_t>(table.Rows.size()),
                   static_cast<lxw_col_t>(table.Header.size() - 1));
}

}  // namespace

TTableFile XlsxWorkbook(const TSelectionTable& table) {
  TTableFile file;
  const TWorkbookLibrary& lxw = WorkbookLibrary();
  if (!lxw.Error.empty()) {
    file.Error = lxw.Error;
    return file;
  }
  // Must outlive the Close below, which opens the path to write the workbook.
  const TMemoryFile memory;
  if (!memory.Open()) {
    file.Error = std::strerror(errno);
    return file;
  }
  lxw_workbook* book = lxw.New(memory.Path().c_str());
  if (!book) {
    file.Error = "the workbook could not be started";
    return file;
  }
  lxw_doc_properties properties{};
  properties.created = CreationTime();
  lxw.SetProperties(book, &properties);
  WriteCells(lxw, book, table);
  // The file is written here, not by the cell calls before it. Close also frees the book, on
  // failure too, so `book` must not be used afterwards.
  if (const lxw_error closed = lxw.Close(book); closed != LXW_NO_ERROR) {
    file.Error = lxw.ErrorText(closed);
    return file;
  }
  if (!memory.ReadAll(file.Bytes)) {
    file.Error = std::strerror(errno);
    // A failed read may have left the first part of the workbook, which must not pass for a whole
    // one.
    file.Bytes.clear();
    return file;
  }
  file.Ok = true;
  return file;
}

TTableFile TableFile(const TSelectionTable& table, TTableFormat format) {
  if (format == TTableFormat::Xlsx) return XlsxWorkbook(table);
  return {true, TableText(table, format), {}};
}

TTableFile SelectionTableFile(TTableFormat format) { return TableFile(CurrentSelectionTable(), format); }
