#pragma once
// The main of the benchmarks that build widgets: off screen, with the
// Japanese face the program shows.
#include <benchmark/benchmark.h>
#include <QApplication>

#include "platform/fonts.h"

inline int RunWidgetBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitution();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
