// The main of the benchmarks that run the real program: Google Benchmark
// inside a QApplication on the offscreen platform. `end` ends the program
// the benchmarks drove, before the QApplication goes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>

#include <QApplication>

inline int RunProgramBenchmarks(int argc, char** argv, const std::function<void()>& end) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qt_argc = 1;
  QApplication app(qt_argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  end();
  return 0;
}
