// One command of the real program (offscreen) on hostile input, for the
// bounded cases of bench/reliability.py, which runs each in a process of
// its own under GNU time:
//
//   vk_bounded run-steps DATA CHAINFILE       手順を実行 on the chain file
//   vk_bounded compare-other DATA OTHER       別のデータと比べる with OTHER
//   vk_bounded edit-save DATA PRICE           武装の編集: No.001's price typed,
//                                             適用, then データを保存
//   vk_bounded table DATA COLUMNS             武装表 shown with the columns
//                                             named (as vkcat table names
//                                             them), then sorted by the last
//                                             column
//
// Prints one line: what the user was told (or how many weapons are listed),
// the command's wall and CPU time from its choice to its end, its dialog
// included, and the longest the event loop went without a turn meanwhile.
// edit-save prints "saving" just before the save and "saved" after it, for
// the kill runs to kill it in between.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "platform/controls.h"
#include "resources/ids.h"
#include "shell/table_window.h"
#include "shell/version_diff_window.h"
#include "shell/vk_client.h"
#include "shell/weapon_editor.h"
#include "tests/support/program_driver.h"
#include "text/table_columns.h"

namespace {

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The longest gap between two turns of the event loop while it watches.
class TFreezeWatch {
 public:
  TFreezeWatch() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
    since_.start();
    timer_.start();
  }
  qint64 LongestMs() { return std::max(longest_, since_.elapsed()); }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  qint64 longest_ = 0;
};

int Usage() {
  std::fputs("usage: vk_bounded run-steps|compare-other DATA FILE | edit-save DATA PRICE | table DATA COLUMNS\n",
             stderr);
  return 2;
}

// `data` itself opened (the driver starts on a copy of it), the editor on
// its first weapon, the price set and applied, then saved: 0 when the save
// said it saved.
int EditSave(ProgramDriver& driver, const std::string& data, const std::string& price) {
  driver.Route(CM_OPEN_OTHER_DATA, {FileAnswer(QString::fromStdString(data))});
  driver.Client().ChooseWeapon(0);
  driver.Route(CM_EDIT_WEAPONS);
  TWeaponEditor& editor = TWeaponEditor::Of(driver.Client());
  if (!editor.Form()) return 1;
  auto* field = dynamic_cast<TNumberBox*>(editor.Form()->ControlOf("Price"));
  if (!field) return 1;
  field->SetValue(std::stoi(price));
  editor.Apply();
  if (!editor.Unsaved()) return 1;  // the price was refused, or was the file's already
  std::puts("saving");
  std::fflush(stdout);
  bool saved = false;
  driver.Answering([&] { saved = editor.Save(); });
  std::puts(saved ? "saved" : "not saved");
  return saved ? 0 : 1;
}

// Shown, then sorted by its last column, each timed as the commands are.
int TableOf(const std::string& data, std::vector<TTableColumn> columns, char** argv) {
  if (columns.empty()) return Usage();
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  ProgramDriver driver;
  driver.StartOn(data);
  TTableWindow& table = TTableWindow::Of(driver.Client());
  const std::size_t count = columns.size();
  TFreezeWatch watch;
  const auto start = std::chrono::steady_clock::now();
  const double cpu = CpuMs();
  table.SetColumns(std::move(columns));
  table.Toggle();
  QApplication::processEvents();
  table.SortByColumn(static_cast<int>(count) - 1);
  QApplication::processEvents();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu rows of %zu columns shown and sorted; %.0f ms wall, %.0f ms CPU, longest freeze %lld ms\n",
              table.Rows().size(), table.Columns().size(), wall, CpuMs() - cpu,
              static_cast<long long>(watch.LongestMs()));
  return table.Rows().size() == static_cast<std::size_t>(driver.ListLines().size()) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (argc != 4) return Usage();
  const std::string what = argv[1], data = argv[2], file = argv[3];
  unsigned command = 0;
  if (what == "edit-save") {
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    ProgramDriver driver;
    driver.StartOn(data);
    return EditSave(driver, data, file);
  }
  if (what == "table") return TableOf(data, ColumnsNamed(file).Columns, argv);
  if (what == "run-steps")
    command = CM_RUN_STEPS;
  else if (what == "compare-other")
    command = CM_COMPARE_OTHER_DATA;
  else
    return Usage();

  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  int status = 0;
  {
    ProgramDriver driver;
    driver.OnProblem = [&](const std::string& problem) {
      std::fprintf(stderr, "vk_bounded: %s\n", problem.c_str());
      status = 1;
    };
    driver.StartOn(data);
    TFreezeWatch watch;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = CpuMs();
    const std::vector<Shown> shown = driver.Route(command, {FileAnswer(QString::fromStdString(file))});
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double used = CpuMs() - cpu;
    std::string outcome = std::to_string(driver.ListLines().size()) + " listed";
    if (command == CM_COMPARE_OTHER_DATA)
      outcome = std::to_string(TVersionDiffWindow::Of(driver.Client()).Pane()->Lines().GetCount()) + " lines compared";
    for (std::size_t i = 1; i < shown.size(); ++i) {
      std::string text = shown[i].Text;
      for (char& ch : text)
        if (ch == '\n') ch = ' ';
      std::size_t cut = std::min<std::size_t>(text.size(), 160);
      while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      outcome = "told: " + text.substr(0, cut);
    }
    std::printf("%s; %.0f ms wall, %.0f ms CPU, longest freeze %lld ms\n", outcome.c_str(), wall, used,
                static_cast<long long>(watch.LongestMs()));
  }
  return status;
}
