// Editing a full data file of 400 weapons: one field set and the file
// checked as a whole (what every 適用 and `vkcat set` do before writing),
// and a save against a plain atomic write of the same bytes, so the cost of
// the changed-on-disk check and the backup reads as a ratio.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base/atomic_file.h"
#include "data/catalog.h"
#include "data/edit_session.h"
#include "data/weapon_edit.h"
#include "data/weapon_file.h"
#include "tests/support/fixtures.h"

namespace {

std::string FullFile() {
  std::mt19937 rng(400);
  return HiddenBytesDataFile(rng, kMaxWeapons, 0);
}

void BM_SetOneFieldAndCheckTheFile(benchmark::State& state) {
  const TWeaponFile before(FullFile());
  const TEditField& price = *EditFieldNamed("Price");
  const TEditField& name = *EditFieldNamed("Name");
  int n = 0;
  for (auto _ : state) {
    TWeaponFile after = before;
    RecordBytes record = after.Record(n % kMaxWeapons);
    SetField(record, price, std::to_string(n % 30000));
    SetField(record, name, "改良型ライフル");
    benchmark::DoNotOptimize(CheckRecord(record));
    after.Replace(n % kMaxWeapons, record);
    benchmark::DoNotOptimize(CheckFile(before, after));
    benchmark::DoNotOptimize(after.Bytes());
    ++n;
  }
}
BENCHMARK(BM_SetOneFieldAndCheckTheFile);

// A full data file in a folder of its own, saved over and over.
class SaveFixture : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    bytes_ = FullFile();
    path_ = WriteBytes(dir_.File("wepon.dat"), bytes_);
  }

 protected:
  TempDir dir_;
  std::string bytes_, path_;
};

BENCHMARK_DEFINE_F(SaveFixture, PlainAtomicWrite)(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(WriteFileAtomically(path_, bytes_));
}
BENCHMARK_REGISTER_F(SaveFixture, PlainAtomicWrite)->Unit(benchmark::kMicrosecond);

// Checked against the disk and with NAME~ written each time: the dearest save.
BENCHMARK_DEFINE_F(SaveFixture, SaveWithCheckAndBackup)(benchmark::State& state) {
  TFileRead read = ReadDiskCopy(path_);
  for (auto _ : state) {
    const TSaveOutcome saved = SaveWeaponFile({path_, bytes_, &read.Copy, false, true});
    if (!saved.Ok()) state.SkipWithError(saved.Error.c_str());
    read.Copy = saved.Now;
  }
}
BENCHMARK_REGISTER_F(SaveFixture, SaveWithCheckAndBackup)->Unit(benchmark::kMicrosecond);

}  // namespace
