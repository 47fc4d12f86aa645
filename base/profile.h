// Private-profile (INI) settings files, and the reading of number lists kept
// in them. Plain C++: the shell, the tests and a fuzzer use it without Qt.
//
// Files are Shift-JIS text; bytes pass through unchanged. Section and key
// names compare without regard to ASCII case (bytes of double-byte characters
// are never folded). Values are read with blanks around them trimmed, from
// files with LF or CR LF line ends. Lines starting with ';' are comments.
// A write changes one line and keeps every other line, comment and blank
// line as it was, and replaces the file atomically; one that leaves every
// byte as it was writes nothing at all. Writes hold an advisory lock (flock
// on FILE.lock beside the file) and read the file afresh inside it, so
// programs writing the same file at once never lose each other's keys. A
// new file is readable by its owner only. A file over 64 MB is not one of
// ours: it reads as empty and is never written; nor is a file or a lock
// that is no regular file (a FIFO of that name is never waited for).
// Reading and writing take one pass over the file and no memory per line,
// whatever its shape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

// Where a profile named `file` lives: a bare name resolves into
// $XDG_CONFIG_HOME (default ~/.config); a name with a '/' is used as it is.
std::string ProfilePath(const char* file);

// Copies the value of `key` in `section` (or `def` when the file, section or
// key is missing) into `buffer`, cut to size - 1 bytes without splitting a
// double-byte character, and NUL-terminates it. Returns the bytes copied.
// A null section or key lists nothing and yields the default.
int GetPrivateProfileString(const char* section, const char* key, const char* def, char* buffer, int size,
                            const char* file);

// Sets `key` in `section` to `value`, adding the section or key when missing.
// A null value removes the key; a null key removes the whole section.
// Returns false, leaving the file as it was, when it cannot be read or
// written, or when a name or value would break the file's lines (a line
// break anywhere, '=' or a leading ';' or '[' in a key, ']' in a section).
bool WritePrivateProfileString(const char* section, const char* key, const char* value, const char* file);

// One change of a batch, as one WritePrivateProfileString call would make it.
struct TProfileWrite {
  std::string Section;
  std::optional<std::string> Key;    // none removes the whole section
  std::optional<std::string> Value;  // none removes the key
};

// Makes all `writes`, in order, as one update of `file`: one lock, one
// reading, one atomic replacement, so a kill leaves the file with all of
// them or none. False, leaving the file as it was, when any write is
// refused (as WritePrivateProfileString refuses it) or the file cannot be
// read or written.
bool WritePrivateProfileStrings(std::span<const TProfileWrite> writes, const char* file);

// A key a program reads.
struct TProfileKey {
  const char* Section;
  const char* Key;
};

// A profile read once, for a program that asks it for many keys: lookups
// answer as GetPrivateProfileString would have at the reading. The keys
// named at the reading are found in one pass; any other costs a pass of
// its own when first asked for.
class TProfileSnapshot {
 public:
  TProfileSnapshot();  // as a missing file
  explicit TProfileSnapshot(const char* file, std::span<const TProfileKey> wanted = {});
  ~TProfileSnapshot();
  TProfileSnapshot(TProfileSnapshot&&) noexcept;
  TProfileSnapshot& operator=(TProfileSnapshot&&) noexcept;

  int GetString(const char* section, const char* key, const char* def, char* buffer, int size) const;
  // How many passes over the text the lookups have taken so far.
  std::size_t Passes() const;

 private:
  class TParsed;
  std::unique_ptr<const TParsed> parsed_;
};

// Reads up to `count` numbers from `text` like sscanf with "%d" items:
// blanks before each number are skipped, an optional sign and decimal digits
// make a number, and reading stops at the first item that is not a number or
// does not fit a signed 16-bit integer (-32768 to 32767; a larger number is
// not clamped, it stops the reading). Only the numbers read are stored: the
// other targets keep what they held. Returns how many numbers were read (a
// null target pointer reads its number without storing it).
int ScanNumbers(const char* text, int16_t* const values[], int count);
