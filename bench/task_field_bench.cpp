// How long the task field takes to paint with all 512 boxes on screen, each
// linked to the next, with long wrapped texts: a paint of the kept scene, a
// paint after one box moved, a drawing from scratch, each at 100 % and 25 %
// zoom; and one edit by the mouse from the input events to the repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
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

// The zoom in per cent is the benchmark's argument.
struct Field512 {
  Program program;
  ProgramDocument document{program};
  TaskField field{document};
  QImage target;
  explicit Field512(const benchmark::State& state) {
    FillTable(program.tasks);
    document.AnnounceReset();
    field.resize(1200, 900);
    field.SetZoom(double(state.range(0)) / 100, QPointF(0, 0));
    target = QImage(field.size(), QImage::Format_RGB32);
    Paint();  // the scene is drawn once
  }
  void Paint() {
    QPainter painter(&target);
    field.render(&painter);
  }
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, field.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&field, &event);
  }
};

// The paint of every refresh and every exposure: nothing changed.
void BM_TaskFieldPaint512(benchmark::State& state) {
  Field512 f(state);
  for (auto _ : state) f.Paint();
}
BENCHMARK(BM_TaskFieldPaint512)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

// One step of a drag: a box in the middle moves by a pixel, then the paint.
void BM_TaskFieldDragStep512(benchmark::State& state) {
  Field512 f(state);
  f.document.BeginGesture();
  float x = 400;
  for (auto _ : state) {
    x = x > 420 ? 400 : x + 1;
    f.document.MoveTo(256, {x, 300});
    f.Paint();
  }
  f.document.EndGesture();
}
BENCHMARK(BM_TaskFieldDragStep512)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

// Open or New: everything drawn from scratch (the boxes' images kept).
void BM_TaskFieldRedrawAll512(benchmark::State& state) {
  Field512 f(state);
  for (auto _ : state) {
    f.document.AnnounceReset();
    f.Paint();
  }
}
BENCHMARK(BM_TaskFieldRedrawAll512)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

// One edit from input to repaint: a box dragged by 30 pixels with the
// mouse (press, two moves, release: one undo step), then the paint.
void BM_TaskFieldMouseEdit512(benchmark::State& state) {
  Field512 f(state);
  const QPointF from = f.field.ToCanvas(QPointF(20, 400 + 10));
  double dx = 30;
  for (auto _ : state) {
    const QPointF to = from + QPointF(dx, 0);
    f.Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    f.Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    f.Paint();
    dx = -dx;
  }
  state.counters["undo steps"] = f.document.undoStack().count();
}
BENCHMARK(BM_TaskFieldMouseEdit512)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
