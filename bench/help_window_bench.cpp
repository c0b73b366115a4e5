// The help window's guide page: how long until it shows, and the longest
// time the window's thread is kept busy meanwhile (the longest gap of a 5 ms
// timer), for the guide that ships, a damaged one and two huge ones.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include "editor/help_window.h"
#include "widget_bench_main.h"

namespace {

enum Guide { kShipped, kDamaged, kHugeProse, kHugeZeros };

// The guide as a file in `dir`.
QString MakeGuide(Guide guide, const QTemporaryDir& dir) {
  const QString path = dir.filePath("guide.md");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  switch (guide) {
    case kShipped: {
      QFile shipped(FindDocument("guide.md", QCoreApplication::applicationDirPath()));
      if (shipped.open(QIODevice::ReadOnly)) file.write(shipped.readAll());
      break;
    }
    case kDamaged: {  // a long table, a long line, NUL bytes, random bytes
      QByteArray bytes = "# 使い方ガイド\n\n|a|b|\n|-|-|\n";
      for (int i = 0; i < 20000; ++i) bytes += "|x|y|\n";
      bytes += "\n" + QByteArray(200000, 'w') + "\n\n" + QByteArray(100000, '\0');
      QRandomGenerator random(20);
      for (int i = 0; i < 1000000; ++i) bytes += char(random.bounded(256));
      file.write(bytes);
      break;
    }
    case kHugeProse: {  // 20 MB of ordinary paragraphs
      const QByteArray paragraph = "これは説明の文です。Some words of the guide, **bold** and `code`.\n\n";
      for (qint64 written = 0; written < 20 << 20; written += paragraph.size()) file.write(paragraph);
      break;
    }
    case kHugeZeros:  // 20 MB of NUL bytes, made sparse
      file.resize(20 << 20);
      break;
  }
  return path;
}

void BM_GuidePage(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = MakeGuide(Guide(state.range(0)), dir);
  qint64 longest_stall = 0, opening = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    HelpWindow help(dir.path(), path);
    help.show();
    help.ShowGuide();
    opening = std::max(opening, clock.elapsed());
    qint64 last = clock.elapsed();
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      longest_stall = std::max(longest_stall, clock.elapsed() - last);
      last = clock.elapsed();
    });
    tick.start();
    QEventLoop loop;
    QObject::connect(&help, &HelpWindow::GuideShown, &loop, &QEventLoop::quit);
    loop.exec();
    // The page painted once, with what the browser lays out at first.
    help.findChild<QTextBrowser*>("HelpPage")->viewport()->repaint();
    longest_stall = std::max(longest_stall, clock.elapsed() - last);
    state.SetIterationTime(double(clock.elapsed()) / 1000);
  }
  state.counters["opening_ms"] = double(opening);
  state.counters["longest_stall_ms"] = double(longest_stall);
}
BENCHMARK(BM_GuidePage)
    ->ArgName("guide")
    ->Arg(kShipped)
    ->Arg(kDamaged)
    ->Arg(kHugeProse)
    ->Arg(kHugeZeros)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
