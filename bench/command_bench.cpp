// The time of each command family from the command to the refilled list,
// through the real program on the offscreen platform: the dialog shown,
// answered through its widgets and closed, the engine's work and the list
// refilled. Each repetition starts from the catalog as loaded. For the
// sample catalog and for a file of 400 weapons.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTableView>

#include "base/atomic_file.h"
#include "bench/program_bench_main.h"
#include "data/reader.h"
#include "data/record_writer.h"
#include "platform/commands.h"
#include "platform/controls.h"
#include "platform/paint_window.h"
#include "resources/ids.h"
#include "selection/list_key.h"
#include "selection/selection_ring.h"
#include "selection/step_chain.h"
#include "shell/list_extras.h"
#include "shell/range_chart_window.h"
#include "shell/table_window.h"
#include "shell/version_diff_window.h"
#include "shell/vk_client.h"
#include "shell/vk_windows.h"
#include "shell/weapon_editor.h"
#include "tests/support/fixtures.h"
#include "tests/support/program_driver.h"
#include "text/saved_lists.h"

namespace {

// Four hundred weapons on every place, with a dozen attribute characters
// and keys that differ, written with the record writer.
std::string FourHundredFile() {
  static const std::string kPath = [] {
    static TempDir dir;
    const char* const attributes[] = {"実", "光", "Ｍ", "Ｇ", "Ｒ", "盾", "Ｂ", "格", "特", "爆", "熱", "電"};
    std::vector<TWeaponFields> weapons = PlausibleWeapons(400);
    for (int n = 0; n < 400; ++n) {
      TWeaponFields& w = weapons[static_cast<std::size_t>(n)];
      w.Place = n % 3 == 0 ? TEquipPlace::Hand : n % 3 == 1 ? TEquipPlace::Arm : TEquipPlace::Shoulder;
      w.HandKind = static_cast<unsigned char>(n % 3);
      w.Attribute = Sjis(std::string(attributes[n % 12]) + attributes[(n * 7) % 12]);
      w.Price = static_cast<int16_t>((n * 7919) % 30000);
      w.Weight = static_cast<int16_t>((n * 31) % 400);
      for (int d = 0; d < 9; ++d) w.Power[static_cast<std::size_t>(d)] = static_cast<int16_t>((n * 13 + d * 17) % 900);
    }
    return WriteDataFile(dir.File("w400.dat"), weapons);
  }();
  return kPath;
}

// One program at a time: the catalog is program-wide. Ended before the
// QApplication is.
std::unique_ptr<ProgramDriver> SharedDriver;

ProgramDriver& Driver(int file) {
  static int loaded = -1;
  if (loaded != file) {
    SharedDriver.reset();
    SharedDriver = std::make_unique<ProgramDriver>();
    // Answers a command does not ask for drop.
    SharedDriver->OnProblem = nullptr;
    SharedDriver->StartOn(file == 0 ? std::string(VK_SAMPLE_DAT) : FourHundredFile());
    loaded = file;
  }
  return *SharedDriver;
}

void Label(benchmark::State& state, ProgramDriver& d) {
  state.SetLabel((state.range(0) == 0 ? "sample, " : "400 weapons, ") + std::to_string(d.ListLines().size()) +
                 " listed");
}

// The catalog as its load left it: every weapon in file order, no earlier
// step, no key. Untimed before each repetition, so that each figure is one
// command's cost and not also that of the steps before it.
void Reset(benchmark::State& state, ProgramDriver& d) {
  state.PauseTiming();
  SelectionRing.Start();
  ForgetStepChains();
  ForgetListKeys();
  d.Client().FillList();
  state.ResumeTiming();
}

// One command, timed, from the catalog as loaded.
void Repeat(benchmark::State& state, unsigned id, const std::vector<Answer>& answers = {}) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Reset(state, d);
    d.Route(id, answers);
  }
  Label(state, d);
}

void BM_FilterNumeric(benchmark::State& s) { Repeat(s, CM_FILTER_PRICE, {PastedRangeAnswer("", "")}); }
void BM_FilterDistance(benchmark::State& s) {
  Repeat(s, CM_FILTER_DAMAGE, {PastedRangeAnswer("1", "9"), PastedRangeAnswer("-32768", "32767")});
}
void BM_FilterNameRange(benchmark::State& s) { Repeat(s, CM_FILTER_NAME_RANGE, {PastedRangeAnswer("", "")}); }
void BM_FilterNameContains(benchmark::State& s) { Repeat(s, CM_FILTER_NAME_CONTAINS, {TextAnswer("")}); }
void BM_FilterPlace(benchmark::State& s) {
  Repeat(s, CM_FILTER_PLACE, {TickAnswer({IDC_PLACE_HAND, IDC_PLACE_ARM, IDC_PLACE_SHOULDER})});
}
void BM_FilterAttribute(benchmark::State& s) {
  Repeat(s, CM_FILTER_ATTRIBUTE,
         {TickAnswer({IDC_ATTR_FIRST, IDC_ATTR_FIRST + 1, IDC_ATTR_FIRST + 2, IDC_ATTR_FIRST + 3})});
}

// A command that needs a filter before it: the filter untimed.
void AfterAFilter(benchmark::State& state, unsigned id) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Reset(state, d);
    state.PauseTiming();
    d.Route(CM_FILTER_PRICE, {PastedRangeAnswer("-32768", "32767")});
    state.ResumeTiming();
    d.Route(id);
  }
  Label(state, d);
}
void BM_Undo(benchmark::State& s) { AfterAFilter(s, CM_UNDO_FILTER); }
void BM_BackToAll(benchmark::State& s) { AfterAFilter(s, CM_BACK_TO_ALL); }

void BM_SortName(benchmark::State& s) { Repeat(s, CM_SORT_NAME); }
void BM_SortNumeric(benchmark::State& s) { Repeat(s, CM_SORT_PRICE); }
void BM_SortDamage(benchmark::State& s) { Repeat(s, CM_SORT_DAMAGE, {PastedRangeAnswer("1", "9")}); }
// The key column beside the lines (second argument 1) or not (0).
void SortWithKeyColumn(benchmark::State& s, unsigned id, const std::vector<Answer>& answers = {}) {
  TListExtras::Of(Driver(static_cast<int>(s.range(0))).Client()).ShowKeyColumn(s.range(1) != 0);
  Repeat(s, id, answers);
  TListExtras::Of(Driver(static_cast<int>(s.range(0))).Client()).ShowKeyColumn(true);
}
void BM_SortNumericKeyColumn(benchmark::State& s) { SortWithKeyColumn(s, CM_SORT_PRICE); }
void BM_SortExpectedKeyColumn(benchmark::State& s) {
  SortWithKeyColumn(s, CM_SORT_EXPECTED_DAMAGE, {PastedRangeAnswer("1", "9")});
}
void BM_Direction(benchmark::State& s) { Repeat(s, CM_SORT_DESCENDING); }
void BM_DamageFormula(benchmark::State& s) { Repeat(s, CM_DAMAGE_ATTACKS_DESTRUCTION); }

// The window commands, each from the other arrangement (untimed), so that
// it moves the windows; the icons lined up with the detail window an icon
// moved off its place.
void Arrange(benchmark::State& state, unsigned before, unsigned id) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  TVkClient& c = d.Client();
  if (id == CM_ARRANGEICONS) c.DetailChild->Show(SW_SHOWMINIMIZED);
  for (auto _ : state) {
    state.PauseTiming();
    if (id == CM_ARRANGEICONS)
      c.DetailChild->MoveWindow(5, 5, 40, 40);
    else
      d.Route(before);
    state.ResumeTiming();
    d.Route(id);
  }
  if (id == CM_ARRANGEICONS) c.DetailChild->Show(SW_RESTORE);
  Label(state, d);
}
void BM_Cascade(benchmark::State& s) { Arrange(s, CM_TILECHILDREN, CM_CASCADECHILDREN); }
void BM_Tile(benchmark::State& s) { Arrange(s, CM_CASCADECHILDREN, CM_TILECHILDREN); }
void BM_ArrangeIcons(benchmark::State& s) { Arrange(s, 0, CM_ARRANGEICONS); }
// The font chosen (the same one each time: the windows take it and the list
// is measured again) and the About box, each with its dialog.
void BM_Font(benchmark::State& s) {
  Repeat(s, CM_FONT, {[](QWidget* w) {
           if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->accept();
         }});
}
void BM_About(benchmark::State& s) { Repeat(s, CM_ABOUT, {CancelAnswer()}); }

void Save(benchmark::State& state, unsigned id) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  int n = 0;
  for (auto _ : state) {
    const std::string path = d.Work.Path() + "/bench-" + std::to_string(n++) + ".txt";
    d.Route(id, {FileAnswer(QString::fromStdString(path))});
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
  }
  Label(state, d);
}
void BM_SaveNames(benchmark::State& s) { Save(s, CM_SAVE_NAME_LIST); }
void BM_SaveDetails(benchmark::State& s) { Save(s, CM_SAVE_DETAIL_LIST); }

// The saves without their dialog: the program's own part, the text made and
// written through the atomic writer (with its fsync).
void BM_SaveNamesWriteOnly(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  const TVkList& list = *d.Client().ListWnd;
  const std::string path = d.Work.Path() + "/bench-names.txt";
  for (auto _ : state) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetStringAt(i));
    benchmark::DoNotOptimize(SaveNameList(path, lines).Ok);
  }
  Label(state, d);
}
void BM_SaveDetailsWriteOnly(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  const int count = d.Client().ListWnd->GetCount();
  const std::string path = d.Work.Path() + "/bench-details.txt";
  for (auto _ : state) benchmark::DoNotOptimize(SaveDetailList(path, count).Ok);
  Label(state, d);
}

// Choosing a line: the detail text of its weapon.
void BM_ChooseLine(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  auto* list = qobject_cast<QListWidget*>(d.Client().ListWnd->GetHandle());
  int row = 0;
  for (auto _ : state) {
    list->setCurrentRow(row);
    row = (row + 37) % list->count();
  }
  Label(state, d);
}

// The parts of a command after its dialog, for finding where the time goes.
void BM_RefillListOnly(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  for (auto _ : state) d.Client().FillList();
  Label(state, d);
}

// Four weapons compared and the range chart open; the benchmarks after the
// one that asks for them run without them again (EndChart).
QListWidget* CompareFourAndChart(ProgramDriver& d) {
  auto* list = qobject_cast<QListWidget*>(d.Client().ListWnd->GetHandle());
  for (int row : {1, 2, 3, 4}) {
    list->setCurrentRow(row);
    d.Route(CM_COMPARE_ADD);
  }
  d.Route(CM_RANGE_CHART);
  return list;
}
void EndChart(ProgramDriver& d) {
  d.Route(CM_COMPARE_CLEAR);
  d.Route(CM_RANGE_CHART);
}

// Choosing a line with four weapons compared and the range chart open: the
// detail text, and the chart painted again at once (640 by 480).
void BM_ChooseLineWithComparisonAndChart(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  TVkClient& c = d.Client();
  QListWidget* list = CompareFourAndChart(d);
  TRangeChartWindow::Of(c).Frame()->MoveWindow(0, 0, 640, 480);
  QWidget* chart = TRangeChartWindow::Of(c).Chart()->GetHandle();
  int row = 0;
  for (auto _ : state) {
    list->setCurrentRow(row);
    chart->repaint();
    row = (row + 37) % list->count();
  }
  Label(state, d);
  state.counters["chart_px"] = chart->width() * chart->height();
  EndChart(d);
}

// Saving the chart as PNG without its dialog, four weapons compared: the
// picture painted at 640 by 480 and encoded; then also written through the
// atomic writer (its fsync included), as the save does.
void ChartPng(benchmark::State& state, bool write) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  TVkClient& c = d.Client();
  CompareFourAndChart(d);
  const std::string path = d.Work.Path() + "/bench-chart.png";
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string png = TRangeChartWindow::Of(c).Chart()->PaintPng(640, 480);
    bytes = png.size();
    if (write) benchmark::DoNotOptimize(WriteFileAtomically(path, png).Ok);
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
  Label(state, d);
  EndChart(d);
}
void BM_ChartPngOnly(benchmark::State& s) { ChartPng(s, false); }
void BM_SaveChartPngWriteOnly(benchmark::State& s) { ChartPng(s, true); }

// The table open beside the list, 640 by 480, in its first columns.
QTableView* OpenTable(ProgramDriver& d) {
  TTableWindow& table = TTableWindow::Of(d.Client());
  if (!table.Shown()) table.Toggle();
  table.Frame()->MoveWindow(0, 0, 640, 480);
  QApplication::processEvents();
  return table.Table()->GetHandle()->findChild<QTableView*>();
}

// A keystroke in the search box, typed and taken back in turn: the rows
// searched and the table painted again at once.
void BM_TableSearchKeystroke(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  QTableView* view = OpenTable(d);
  auto* box = TTableWindow::Of(d.Client()).Table()->GetHandle()->findChild<QLineEdit*>();
  bool typed = false;
  for (auto _ : state) {
    QKeyEvent key(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_1, Qt::NoModifier,
                  typed ? QString() : QStringLiteral("1"));
    QApplication::sendEvent(box, &key);
    view->viewport()->repaint();
    typed = !typed;
  }
  box->clear();
  Label(state, d);
  state.counters["rows"] = static_cast<double>(TTableWindow::Of(d.Client()).Rows().size());
}

// A click on the price header, which turns the sort round each time: the
// direction and the sort through the step runner, the list refilled, the
// table filled and painted again.
void BM_TableHeaderSort(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  QTableView* view = OpenTable(d);
  QHeaderView* header = view->horizontalHeader();
  const QPointF at(header->sectionViewportPosition(3) + header->sectionSize(3) / 2.0, header->height() / 2.0);
  for (auto _ : state) {
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(header->viewport(), &click);
    }
    view->viewport()->repaint();
  }
  Label(state, d);
}

// 別のデータを開く after its dialog: the file read and put in place of the
// loaded one, the chain of a filter and a sort replayed, the list refilled.
void BM_ReloadCatalog(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  d.Route(CM_FILTER_PRICE, {PastedRangeAnswer("1000", "")});
  d.Route(CM_SORT_PRICE);
  const std::string path = state.range(0) == 0 ? std::string(VK_SAMPLE_DAT) : FourHundredFile();
  for (auto _ : state)
    if (!d.Client().ReloadCatalog(ReadCatalog(path))) std::abort();
  Label(state, d);
  d.Route(CM_BACK_TO_ALL);
}

// 別のデータと比べる after its dialog: the other file read, matched and
// 版の比較 filled; the sample against the 400 weapons, every one of both
// a line (573 weapons), and each file against itself.
void BM_CompareOtherData(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  const std::string other = state.range(1) == 0
                                ? (state.range(0) == 0 ? std::string(VK_SAMPLE_DAT) : FourHundredFile())
                                : (state.range(0) == 0 ? FourHundredFile() : std::string(VK_SAMPLE_DAT));
  TVersionDiffWindow& window = TVersionDiffWindow::Of(d.Client());
  for (auto _ : state) window.Compare(ReadCatalog(other));
  state.counters["lines"] = window.Pane()->Lines().GetCount();
  Label(state, d);
}

// 適用 in 武装の編集: a price typed, the record set and checked as a whole
// file, the catalog reloaded from the edited bytes, the chain of a filter
// and a sort replayed, the list refilled and the weapon chosen again.
void BM_EditorApply(benchmark::State& state) {
  ProgramDriver& d = Driver(static_cast<int>(state.range(0)));
  d.Route(CM_FILTER_PRICE, {PastedRangeAnswer("1000", "")});
  d.Route(CM_SORT_PRICE);
  d.Client().ListWnd->SetSelIndex(0);
  TWeaponEditor& editor = TWeaponEditor::Of(d.Client());
  d.Route(CM_EDIT_WEAPONS);
  auto* price = static_cast<TNumberBox*>(editor.Form()->ControlOf("Price"));
  int n = 0;
  for (auto _ : state) {
    price->SetValue(20000 + (n++ % 2));
    editor.Apply();
  }
  if (!editor.Unsaved()) std::abort();
  Label(state, d);
  d.Route(CM_BACK_TO_ALL);
}

#define VK_COMMAND_BENCH(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.2)

}  // namespace

// Sample first, then 400: each benchmark runs both files, so the driver
// switches program twice per benchmark at most.
VK_COMMAND_BENCH(BM_FilterNumeric);
VK_COMMAND_BENCH(BM_FilterDistance);
VK_COMMAND_BENCH(BM_FilterNameRange);
VK_COMMAND_BENCH(BM_FilterNameContains);
VK_COMMAND_BENCH(BM_FilterPlace);
VK_COMMAND_BENCH(BM_FilterAttribute);
VK_COMMAND_BENCH(BM_Undo);
VK_COMMAND_BENCH(BM_BackToAll);
VK_COMMAND_BENCH(BM_SortName);
VK_COMMAND_BENCH(BM_SortNumeric);
VK_COMMAND_BENCH(BM_SortDamage);
BENCHMARK(BM_SortNumericKeyColumn)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(0.2);
BENCHMARK(BM_SortExpectedKeyColumn)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(0.2);
VK_COMMAND_BENCH(BM_Direction);
VK_COMMAND_BENCH(BM_DamageFormula);
VK_COMMAND_BENCH(BM_Cascade);
VK_COMMAND_BENCH(BM_Tile);
VK_COMMAND_BENCH(BM_ArrangeIcons);
VK_COMMAND_BENCH(BM_Font);
VK_COMMAND_BENCH(BM_About);
VK_COMMAND_BENCH(BM_SaveNames);
VK_COMMAND_BENCH(BM_SaveDetails);
VK_COMMAND_BENCH(BM_SaveNamesWriteOnly);
VK_COMMAND_BENCH(BM_SaveDetailsWriteOnly);
VK_COMMAND_BENCH(BM_ChooseLine);
VK_COMMAND_BENCH(BM_RefillListOnly);
VK_COMMAND_BENCH(BM_ChooseLineWithComparisonAndChart);
VK_COMMAND_BENCH(BM_ChartPngOnly);
VK_COMMAND_BENCH(BM_SaveChartPngWriteOnly);

VK_COMMAND_BENCH(BM_TableSearchKeystroke);
VK_COMMAND_BENCH(BM_TableHeaderSort);
VK_COMMAND_BENCH(BM_ReloadCatalog);
VK_COMMAND_BENCH(BM_EditorApply);
BENCHMARK(BM_CompareOtherData)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(0.2);

int main(int argc, char** argv) {
  return RunProgramBenchmarks(argc, argv, [] { SharedDriver.reset(); });
}
