#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "harness.h"
#include "interpreter/presenter.h"
#include "interpreter/run_control.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"

namespace {

QString FilledBox(const QString& code) {
  return TaskText("LIN",
                  {{"X1", "10"}, {"Y1", "10"}, {"X2", "100"}, {"Y2", "100"}, {"S1", code}, {"S2", "塗りつぶし四角形"}});
}
const QString kClear = TaskText("CLS");
QString Halt(int ms) { return TaskText("HLT", {{"S1", QString::number(ms)}}); }

// A run with its presenter on virtual time; every frame is recorded with
// the time it was shown and the colour in the middle of the box.
struct PresentedRun {
  Harness h;
  Screen screen;
  std::unique_ptr<Presenter> presenter;
  std::unique_ptr<PresentingPrompter> prompts;
  struct Frame {
    uint32_t at;
    uint32_t box;  // the colour value at (50, 50) of what was shown
  };
  std::vector<Frame> frames;

  explicit PresentedRun(bool auto_refresh) {
    h.screen = &screen;
    presenter = std::make_unique<Presenter>(screen, h.clock, auto_refresh);
    screen.changed = [this] { presenter->Changed(); };
    screen.refreshed = [this] { presenter->Refreshed(); };
    presenter->show = [this] {
      const QImage& shown = presenter->auto_refresh() ? presenter->frame() : screen.display;
      frames.push_back({h.clock.Now(), ValueFromColour(shown.pixel(50, 50))});
    };
  }
  // Runs the program (slot 0 -> 1 -> ...; the last task loops to `loop_to`)
  // for `tasks` tasks.
  void Run(const QStringList& texts, int loop_to, uint64_t tasks) {
    StartChain(h.program.tasks, texts, loop_to);
    RunContext run = h.MakeRun();
    run.presenter = presenter.get();
    run.task_limit = tasks;
    RunTasks(run);
  }
};

// A picture drawn in two tasks and then waited on is only ever shown whole:
// never the cleared screen between the two.
TEST(Presenter, AFrameOnEveryWaitAndNoneInBetween) {
  PresentedRun r(true);
  r.Run({kClear, FilledBox("7"), Halt(16)}, 1, 1 + 3 * 50);
  ASSERT_GE(r.frames.size(), 49u);
  for (const auto& f : r.frames) EXPECT_EQ(f.box, 0xFFFFFFu) << "a frame at " << f.at << " shows a half-drawn picture";
}

// Drawing without waiting still shows a frame at the latest every 33 ms,
// and not more often.
TEST(Presenter, WithoutWaitsAFrameEvery33Ms) {
  PresentedRun r(true);
  r.Run({FilledBox("7"), FilledBox("1")}, 1, 1000);  // each task lasts the tick of the loop
  ASSERT_GE(r.frames.size(), 10u);
  for (size_t i = 1; i < r.frames.size(); ++i) {
    const uint32_t apart = r.frames[i].at - r.frames[i - 1].at;
    EXPECT_GE(apart, Presenter::kFrameMs);
    EXPECT_LE(apart, Presenter::kFrameMs + 2);
  }
}

// A program that draws without waiting but marks its frames with REF is
// shown at REF only, so a picture cleared and drawn again never shows half.
TEST(Presenter, RefMarksTheFramesOfAProgramThatNeverWaits) {
  PresentedRun r(true);
  r.Run({kClear, FilledBox("7"), TaskText("REF"), kNopText, kNopText}, 1, 1 + 5 * 200);
  ASSERT_GE(r.frames.size(), 190u);
  for (const auto& f : r.frames) EXPECT_EQ(f.box, 0xFFFFFFu) << "a frame at " << f.at << " shows a half-drawn picture";
}

// A message box and a pause are waits too; with nothing new, no frame.
TEST(Presenter, BoxesAndPausesShowThePicture) {
  PresentedRun r(true);
  PresentingPrompter prompts(r.h.prompter, *r.presenter);
  r.screen.drawing.fill(Qt::black);
  // Slot 4 holds a breakpoint: the run pauses there after the blue box.
  StartChain(r.h.program.tasks, {FilledBox("7"), TaskText("MSG", {{"S1", "1"}}, "number"), FilledBox("1"), kNopText},
             -1);
  RunContext run(
      r.h.program, r.h.variables, r.h.data,
      RunServices{r.h.clock, r.h.pump, prompts, r.h.no_keys, r.h.no_pads, r.h.silence, r.h.disk_folder, r.h.text_face},
      r.h.pads, &r.screen);
  run.presenter = r.presenter.get();
  RunControl control(r.h.pump);
  control.is_breakpoint = [](int slot) { return slot == 4; };
  control.on_paused = [&](bool paused) {
    if (paused) control.Resume();
  };
  run.control = &control;
  RunTasks(run);
  ASSERT_EQ(r.frames.size(), 2u);
  EXPECT_EQ(r.frames[0].box, 0xFFFFFFu);  // at the message box
  EXPECT_EQ(r.frames[1].box, 0xFF0000u);  // at the pause
  r.presenter->Waiting();                 // the end of the run: nothing new
  EXPECT_EQ(r.frames.size(), 2u);
}

// Without automatic refresh only REF shows a frame, at once.
TEST(Presenter, WithoutAutomaticRefreshOnlyRefShows) {
  PresentedRun r(false);
  r.Run({FilledBox("7"), Halt(16), FilledBox("1"), Halt(16)}, 1, 1 + 4 * 10);
  EXPECT_TRUE(r.frames.empty());
  PresentedRun s(false);
  s.Run({FilledBox("7"), TaskText("REF"), FilledBox("1"), Halt(16)}, 1, 1 + 4 * 10);
  ASSERT_EQ(s.frames.size(), 10u);
  for (const auto& f : s.frames) EXPECT_EQ(f.box, 0xFFFFFFu);
  // Switched on during the run: the drawing surface at once.
  s.presenter->SetAutoRefresh(true);
  ASSERT_EQ(s.frames.size(), 11u);
  EXPECT_EQ(s.frames.back().box, 0xFF0000u);
}

}  // namespace

// A burst of changes and new rows in both models reaches the views as one
// announcement per model a frame: rows first told as insertions (carrying
// their values), changes of rows the views had as one range, and the last
// value of every row shown. Without a frame time nothing is told until
// Announce().
TEST(PanelModels, ViewsHearOfABurstOnceAFrame) {
  VariableTable variables;
  DataStore data;
  struct Heard {
    int changes = 0, insertions = 0, resets = 0;
    std::pair<int, int> changed{-1, -1}, inserted{-1, -1};
  };
  auto listen = [](BatchedListModel& model, Heard& heard) {
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&heard](const QModelIndex& from, const QModelIndex& to) {
                       ++heard.changes;
                       heard.changed = {from.row(), to.row()};
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&heard](const QModelIndex&, int first, int last) {
      ++heard.insertions;
      heard.inserted = {first, last};
    });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&heard] { ++heard.resets; });
  };
  Heard v, d;
  listen(variables, v);
  listen(data, d);

  for (int i = 0; i < 100; ++i) variables.Append(QStringLiteral("v%1").arg(i), "0");
  data.Append("first");
  EXPECT_EQ(variables.rowCount(), 0);  // not told yet
  QCoreApplication::processEvents();
  EXPECT_EQ(v.insertions, 0);  // no frame time: only Announce() tells
  variables.Announce();
  data.Announce();
  EXPECT_EQ(v.insertions, 1);
  EXPECT_EQ(v.inserted, std::make_pair(0, 99));
  EXPECT_EQ(v.changes, 0);
  EXPECT_EQ(d.inserted, std::make_pair(0, 0));

  variables.AnnounceEvery(20);
  data.AnnounceEvery(20);
  // A burst: every row changes many times, and new rows come.
  for (int round = 1; round <= 50; ++round)
    for (int i = 10; i < 100; i += 3)
      ASSERT_TRUE(variables.SetValue(QStringLiteral("v%1").arg(i), QString::number(round)));
  for (int i = 100; i < 150; ++i) variables.Append(QStringLiteral("v%1").arg(i), "new");
  ASSERT_TRUE(variables.SetValue("v120", "changed after it came"));
  for (int i = 0; i < 999; ++i) data.Append(QString::number(i));
  EXPECT_EQ(v.changes, 0);
  EXPECT_EQ(variables.rowCount(), 100);
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 500 && (variables.rowCount() < 150 || data.rowCount() < 1000))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(v.changes, 1);
  EXPECT_EQ(v.changed, std::make_pair(10, 97));  // rows 100 and on arrive as insertions
  EXPECT_EQ(v.insertions, 2);
  EXPECT_EQ(v.inserted, std::make_pair(100, 149));
  EXPECT_EQ(d.insertions, 2);
  EXPECT_EQ(d.inserted, std::make_pair(1, 999));
  EXPECT_EQ(d.changes, 0);
  ASSERT_EQ(variables.rowCount(), 150);
  for (int i = 0; i < 150; ++i) {
    const QString shown = variables.index(i).data().toString();
    const QString value =
        i >= 100 ? (i == 120 ? "changed after it came" : "new") : (i >= 10 && (i - 10) % 3 == 0 ? "50" : "0");
    EXPECT_EQ(shown, VariableTable::Key(QStringLiteral("v%1").arg(i)) + value) << i;
  }
  EXPECT_EQ(data.index(999).data().toString(), "1000           998");
  // Quiet again: nothing more is told.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(v.changes + v.insertions + d.changes + d.insertions, 5);

  // Emptying is told at once and drops what was collected.
  variables.SetValue("v1", "9");
  variables.Append("late", "1");
  variables.Clear();
  EXPECT_EQ(v.resets, 1);
  EXPECT_EQ(variables.rowCount(), 0);
  variables.Announce();
  EXPECT_EQ(v.changes, 1);
  EXPECT_EQ(v.insertions, 2);
}
