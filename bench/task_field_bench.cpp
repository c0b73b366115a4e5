// How long the task field takes to paint with all 512 boxes on screen, each
// linked to the next, with long wrapped texts: a paint of the kept scene, a
// paint after one box moved, and a drawing from scratch.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "editor/program_document.h"
#include "editor/task_field.h"
#include "model/catalogue.h"
#include "widget_bench_main.h"

namespace {

void FillTable(TaskTable& table) {
  const auto& catalogue = Catalogue();
  table.Clear();
  for (int i = 0; i < kSlotCount; ++i) {
    const auto& info = catalogue[size_t(i) % catalogue.size()];
    table[i].text =
        i == 0 ? kStartText : ComposeTaskText(info.templates.front().pattern, {{"S1", "abc"}, {"S2", "12"}});
    table[i].link = QString::number((i + 1) % kSlotCount);
    table[i].left = float((i % 16) * 60);
    table[i].top = float((i / 16) * 25);
  }
}

struct Field512 {
  Program program;
  ProgramDocument document{program};
  TaskField field{document};
  QImage target;
  Field512() {
    FillTable(program.tasks);
    document.AnnounceReset();
    field.resize(1200, 900);
    target = QImage(field.size(), QImage::Format_RGB32);
    Paint();  // the scene is drawn once
  }
  void Paint() {
    QPainter painter(&target);
    field.render(&painter);
  }
};

// The paint of every refresh and every exposure: nothing changed.
void BM_TaskFieldPaint512(benchmark::State& state) {
  Field512 f;
  for (auto _ : state) f.Paint();
}
BENCHMARK(BM_TaskFieldPaint512)->Unit(benchmark::kMillisecond);

// One step of a drag: a box in the middle moves by a pixel, then the paint.
void BM_TaskFieldDragStep512(benchmark::State& state) {
  Field512 f;
  f.document.BeginGesture();
  float x = 400;
  for (auto _ : state) {
    x = x > 420 ? 400 : x + 1;
    f.document.MoveTo(256, {x, 300});
    f.Paint();
  }
  f.document.EndGesture();
}
BENCHMARK(BM_TaskFieldDragStep512)->Unit(benchmark::kMillisecond);

// Open or New: everything drawn from scratch (the box images are kept).
void BM_TaskFieldRedrawAll512(benchmark::State& state) {
  Field512 f;
  for (auto _ : state) {
    f.document.AnnounceReset();
    f.Paint();
  }
}
BENCHMARK(BM_TaskFieldRedrawAll512)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
