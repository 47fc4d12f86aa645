/*
 * Builds weapons, encodes them into data file bytes, writes those to disk and loads them, and sets
 * up file system conditions for tests. Texts start as UTF-8 and pass through Sjis into a weapon's
 * fields; the record writer turns the fields into bytes, which WriteBytes puts on disk. A text
 * that does not convert, a record that does not fit or a file that cannot be written ends the
 * process through Abort. The mount and the symlink setting need rights the process may lack, so
 * they record whether they took effect and are undone only then.
 */
#include "tests/support/fixtures.h"

#include <sys/mount.h>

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
  TSjisEncoding encoded = EncodeSjis(utf8);
  if (!encoded.Ok) Abort("not convertible to Shift-JIS: " + std::string(utf8));
  return encoded.Bytes;
}

TWeaponFields PlausibleWeapon(int n) {
  TWeaponFields w;
  w.Name = Sjis("ライフル" + std::to_string(n));
  w.Place = TEquipPlace::Hand;
  w.HandKind = 0;
  w.Attribute = Sjis("Ｂ");
  // The price grows by 10 with each n and fits int16_t up to n = 3176, which gives 32760. The
  // weight repeats every 50: n = 0 and n = 50 both give 20.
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

std::vector<TWeaponFields> PlausibleWeapons(int count) {
  std::vector<TWeaponFields> weapons;
  for (int n = 0; n < count; ++n) weapons.push_back(PlausibleWeapon(n));
  return weapons;
}

std::string DataFileBytes(const std::vector<TWeaponFields>& weapons) {
  // WeaponFileBytes fails for the list as a whole; the second pass writes each record alone only
  // to find which weapon to name in the message.
  auto bytes = WeaponFileBytes(weapons);
  if (!bytes) {
    for (const TWeaponFields& w : weapons)
      if (!WriteRecord(w)) Abort("a text is longer than its field in weapon " + DecodeSjis(w.Name));
  }
  return std::move(*bytes);
}

namespace {

// choices must not be empty, since size() - 1 would wrap around. The result refers into choices,
// and callers pass a braced list that dies with the full expression, so they must copy or convert
// it there.
template <typename T>
const T& Pick(std::mt19937& rng, const std::vector<T>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng)];
}

int16_t AnyInt(std::mt19937& rng) {
  return static_cast<int16_t>(std::uniform_int_distribution<int>(INT16_MIN, INT16_MAX)(rng));
}

}  // namespace

RecordBytes HiddenBytesWeapon(std::mt19937& rng) {
  TWeaponFields f;
  f.Number = AnyInt(rng);
  // Two of the names come to 30 bytes in Shift-JIS: fifteen two-byte characters, or thirty ASCII
  // ones.
  f.Name = Sjis(Pick<std::string>(rng, {"試作 ライフル", "超長距離用狙撃ビームライフル改", "Gun7",
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", "ﾋﾞｰﾑ ｻｰﾍﾞﾙ 改", "盾　大型"}));
  f.Place = Pick<TEquipPlace>(rng, {TEquipPlace::Hand, TEquipPlace::Arm, TEquipPlace::Shoulder});
  f.HandKind = static_cast<unsigned char>(rng() % 3);
  f.Attribute = Sjis(Pick<std::string>(rng, {"光Ｍ", "盾", "実 弾丸", "ＡＢＣＤＥＦＧＨＩ", ""}));
  for (int16_t* n : {&f.Price, &f.Weight, &f.Rounds, &f.Attacks, &f.AutoRounds, &f.Destruction, &f.AttackDown,
                     &f.EvasionDown, &f.MoveDown, &f.ComputerDown, &f.SensorDown, &f.HitTaken, &f.Armour, &f.Induction})
    *n = AnyInt(rng);
  for (int d = 0; d < kDistances; ++d) f.HitRate[d] = AnyInt(rng), f.Power[d] = AnyInt(rng);
  f.BeamCoating = static_cast<int16_t>(rng() % 2);
  f.Comment = Sjis(Pick<std::string>(rng, {"標準的な ライフル です", std::string(60, 'c'), "", "全角　空白 と 半角"}));
  // Byte 57 goes into the finished bytes, after the fields, so the writer cannot overwrite it.
  auto record = WriteRecord(f);
  if (!record) Abort("a hidden-bytes weapon does not fit its record");
  (*record)[57] = static_cast<unsigned char>(rng());
  return *record;
}

std::string HiddenBytesDataFile(std::mt19937& rng, int count, std::size_t trailer) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    const RecordBytes record = HiddenBytesWeapon(rng);
    bytes.append(reinterpret_cast<const char*>(record.data()), kRecordSize);
  }
  for (std::size_t i = 0; i < trailer; ++i) bytes += static_cast<char>(rng());
  return bytes;
}

std::string WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The flush pushes out what the stream still buffers, so a full disk shows up here and not
  // unnoticed in the destructor.
  if (!out.flush()) Abort("cannot write " + path);
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TmpfsMount::TmpfsMount(const std::string& where, const char* options, unsigned long flags)
    : where_(where), options_(options) {
  std::filesystem::create_directories(where);
  mounted_ = mount("tmpfs", where.c_str(), "tmpfs", flags, options) == 0;
}

TmpfsMount::~TmpfsMount() {
  if (mounted_) umount2(where_.c_str(), MNT_DETACH);
}

bool TmpfsMount::RemountReadOnly() const {
  return mount(nullptr, where_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, options_.c_str()) == 0;
}

void TmpfsMount::Fill(const std::string& filler) const {
  // The loop ends when a write fails, so filler must lie on the small mount; anywhere else it
  // would use up that disk.
  std::ofstream fill(filler, std::ios::binary);
  const std::string block(1024, 'f');
  while (fill.write(block.data(), block.size())) {
  }
}

std::string WriteDataFile(const std::string& path, const std::vector<TWeaponFields>& weapons) {
  return WriteBytes(path, DataFileBytes(weapons));
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so pattern holds the
  // real folder name afterwards.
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
  // The flush forces the write within this expression, so set_ is true only when the kernel took
  // the value.
  set_ = static_cast<bool>(out << (on ? 1 : 0) << std::flush);
}

ProtectedSymlinks::~ProtectedSymlinks() {
  if (set_) std::ofstream(kProtectedSymlinks) << old_;
}

TLoadOutcome LoadFixture(const std::vector<TWeaponFields>& weapons) {
  ResetProgramState();
  // dir is destroyed after ReadWeaponFile has returned, so the file exists for the whole read and
  // is gone when the caller gets the outcome.
  TempDir dir;
  return ReadWeaponFile(WriteDataFile(dir.File("wepon.dat"), weapons));
}
