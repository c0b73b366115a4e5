// How long the task field takes to paint with all 512 boxes on screen, each
// linked to the next, with long wrapped texts: the 100 ms refresh must stay
// far above this.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "platform/fonts.h"
#include "editor/task_field.h"
#include "model/catalogue.h"

namespace {

void FillTable(TaskTable& table) {
  const auto& catalogue = Catalogue();
  table.Clear();
  for (int i = 0; i < kSlotCount; ++i) {
    const auto& info = catalogue[size_t(i) % catalogue.size()];
    table[i].text = i == 0 ? kStartText : ComposeTaskText(info.templates.front().pattern, {{"S1", "abc"}, {"S2", "12"}});
    table[i].link = QString::number((i + 1) % kSlotCount);
    table[i].left = float((i % 16) * 60);
    table[i].top = float((i / 16) * 25);
  }
}

void BM_TaskFieldPaint512(benchmark::State& state) {
  TaskTable table;
  FillTable(table);
  TaskField field(table);
  field.resize(1200, 900);
  QImage target(field.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    field.render(&painter);
  }
}
BENCHMARK(BM_TaskFieldPaint512)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallFontSubstitution();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
