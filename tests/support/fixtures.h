// Test fixtures: weapons, data files and loads, always built with the
// record writer.
#pragma once

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/reader.h"
#include "data/record_writer.h"

// UTF-8 to Shift-JIS; aborts the test program when the text does not convert.
std::string Sjis(std::string_view utf8);

// A hand-held one-hand rifle with believable numbers; `n` varies the name
// ("ライフル<n>"), price and weight so that weapons differ.
TWeaponFields PlausibleWeapon(int n = 0);
std::vector<TWeaponFields> PlausibleWeapons(int count);

// A weapon the viewer loads that holds what it does not show: a second word
// after a blank, texts filling their width without one, byte 57 set; every
// number random.
RecordBytes HiddenBytesWeapon(std::mt19937& rng);
// `count` of them, then a trailing piece of `trailer` random bytes.
std::string HiddenBytesDataFile(std::mt19937& rng, int count, std::size_t trailer);

// The bytes of a data file holding these weapons; aborts when a field does
// not fit its width.
std::string DataFileBytes(const std::vector<TWeaponFields>& weapons);
// Writes the data file and returns its path.
std::string WriteDataFile(const std::string& path, const std::vector<TWeaponFields>& weapons);
// Writes raw bytes (for example a data file with a trailing piece).
std::string WriteBytes(const std::string& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Sets fs.protected_symlinks for the life of the object, where this process
// may; the old value comes back afterwards.
class ProtectedSymlinks {
 public:
  explicit ProtectedSymlinks(bool on);
  ~ProtectedSymlinks();
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;
  bool Set() const { return set_; }

 private:
  int old_ = 0;
  bool set_ = false;
};

// A small tmpfs of its own at `where` for the life of the object, when this
// process may mount one (a full disk, a read-only file system).
class TmpfsMount {
 public:
  TmpfsMount(const std::string& where, const char* options, unsigned long flags = 0);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  bool Mounted() const { return mounted_; }
  // Makes it read-only from now on.
  bool RemountReadOnly() const;
  // Fills what is left with one file, `filler`.
  void Fill(const std::string& filler) const;

 private:
  std::string where_;
  std::string options_;
  bool mounted_ = false;
};

// Starts the program state afresh, writes the weapons to a temporary data
// file and reads it.
TLoadOutcome LoadFixture(const std::vector<TWeaponFields>& weapons);
