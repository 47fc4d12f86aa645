#include "tests/support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/sjis.h"
#include "text/program_state.h"

namespace {

[[noreturn]] void Abort(const std::string& why) {
  std::fprintf(stderr, "test fixture: %s\n", why.c_str());
  std::abort();
}

}  // namespace

std::string Sjis(std::string_view utf8) {
  SjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.ok) Abort("not convertible to Shift-JIS: " + std::string(utf8));
  return encoded.bytes;
}

WeaponFields PlausibleWeapon(int n) {
  WeaponFields w;
  w.Name = Sjis("ライフル" + std::to_string(n));
  w.Place = EquipPlace::Hand;
  w.HandKind = 0;
  w.Attribute = Sjis("Ｂ");
  w.Price = static_cast<int16_t>(1000 + 10 * n);
  w.Weight = static_cast<int16_t>(20 + n % 50);
  w.Rounds = 12;
  w.Attacks = 4;
  w.AutoRounds = 3;
  for (int d = 0; d < kDistances; ++d) {
    w.HitRate[d] = static_cast<int16_t>(90 - 5 * d);
    w.Power[d] = static_cast<int16_t>(300 - 20 * d);
  }
  w.Destruction = 40;
  w.HitTaken = 10;
  w.Armour = 5;
  w.Induction = 2;
  w.Comment = Sjis("標準的なライフル");
  return w;
}

std::vector<WeaponFields> PlausibleWeapons(int count) {
  std::vector<WeaponFields> weapons;
  for (int n = 0; n < count; ++n) weapons.push_back(PlausibleWeapon(n));
  return weapons;
}

std::string DataFileBytes(const std::vector<WeaponFields>& weapons) {
  auto bytes = WeaponFileBytes(weapons);
  if (!bytes) {
    for (const WeaponFields& w : weapons)
      if (!WriteRecord(w)) Abort("a text is longer than its field in weapon " + DecodeSjis(w.Name));
  }
  return std::move(*bytes);
}

std::string WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) Abort("cannot write " + path);
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteDataFile(const std::string& path, const std::vector<WeaponFields>& weapons) {
  return WriteBytes(path, DataFileBytes(weapons));
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vk-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Abort("cannot make a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

namespace {
constexpr const char* kProtectedSymlinks = "/proc/sys/fs/protected_symlinks";
}

ProtectedSymlinks::ProtectedSymlinks(bool on) {
  std::ifstream in(kProtectedSymlinks);
  if (!(in >> old_)) return;
  std::ofstream out(kProtectedSymlinks);
  set_ = static_cast<bool>(out << (on ? 1 : 0) << std::flush);
}

ProtectedSymlinks::~ProtectedSymlinks() {
  if (set_) std::ofstream(kProtectedSymlinks) << old_;
}

LoadOutcome LoadFixture(const std::vector<WeaponFields>& weapons) {
  ResetProgramState();
  TempDir dir;
  return ReadWeaponFile(WriteDataFile(dir.File("wepon.dat"), weapons));
}
