// Watching a run from the editor: where the run window opens, its control
// bar and keys, breakpoints, the editor held still but for the panels, the
// bigger view, and the failing task shown after the run.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <ctime>
#include <deque>

#include "editor/breakpoints.h"
#include "editor/main_window.h"
#include "editor/run_window.h"
#include "editor/task_field.h"
#include "interpreter/run_control.h"
#include "interpreter/screen.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

namespace {

QString T(const QString& mnemonic, const std::vector<Field>& fields = {}, const QString& variant = {}) {
  return ComposeTaskText(FindTemplate(mnemonic, variant)->pattern, fields);
}

// The start task, then the texts in a chain down the canvas, then a joint.
void Chain(TaskTable& tasks, const QStringList& texts) {
  tasks.Clear();
  tasks[0] = TaskRecord{kStartText, "1"};
  for (int i = 0; i < texts.size(); ++i) tasks[i + 1] = TaskRecord{texts[i], QString::number(i + 2)};
  tasks[int(texts.size()) + 1] = TaskRecord{kJointText, "-1"};
  for (int i = 0; i <= texts.size() + 1; ++i) {
    tasks[i].left = 20;
    tasks[i].top = float(10 + 60 * i);
  }
}

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

QRectF BoxOf(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

QRgb Rgb(QRgb pixel) { return qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

}  // namespace

class WatchRunTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  QStringList boxes_;  // the message boxes of the last run
  TaskTable& tasks() { return window_->program().tasks; }

  // Starts a run and calls `during` every 10 ms with the run window until it
  // returns false; message boxes are closed as they show and remembered.
  void Run(std::function<bool(RunWindow&)> during = {}) {
    boxes_.clear();
    QTimer poll;
    bool watching = bool(during);
    QElapsedTimer since;
    since.start();
    connect(&poll, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes_ << box->text();
        box->accept();
        return;
      }
      RunWindow* run = window_->findChild<RunWindow*>();
      if (!run || !run->isVisible()) return;
      if (since.elapsed() > 10000) {
        // A script that never finishes: the run is ended, the checks fail.
        watching = false;
        run->control().Resume();
        run->close();
      }
      if (watching) watching = during(*run);
    });
    poll.start(10);
    window_->Start();
  }

 private slots:
  void initTestCase() { InstallFontSubstitution(); }

  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui->prompts.answer = true;
    ui->save_answer = SaveAnswer::Discard;
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
    window_->setGeometry(40, 40, 893, 599);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void placeBesideWhereTheScreenHasRoom() {
    const QRect room(0, 0, 1920, 1080);
    const QSize frame(640, 540);
    struct Case {
      const char* what;
      QRect owner;
      std::optional<QPoint> at;
    };
    const Case cases[] = {
        {"room on the right", QRect(0, 0, 893, 599), QPoint(901, 0)},
        {"on the right, lifted to stay on the screen", QRect(0, 700, 893, 300), QPoint(901, 540)},
        {"no room on the right: below", QRect(1000, 0, 893, 400), QPoint(1000, 408)},
        {"below, moved left to stay on the screen", QRect(1500, 0, 400, 400), QPoint(1280, 408)},
        {"room nowhere", QRect(1000, 500, 893, 400), std::nullopt},
        {"owner fills the screen", room, std::nullopt},
    };
    for (const Case& c : cases) QCOMPARE(PlaceRunWindow(c.owner, frame, room), c.at);

    // The real window, beside the main window, leaves the panels in view.
    for (const QPoint main_at : {QPoint(0, 0), QPoint(1000, 0)}) {
      window_->setGeometry(QRect(main_at, QSize(893, 450)));
      QCoreApplication::processEvents();
      Chain(tasks(), {T("HLT", {{"S1", "300"}})});
      QRect run_frame, main_frame = window_->frameGeometry();
      QList<QRect> panels;
      Run([&](RunWindow& run) {
        run_frame = run.frameGeometry();
        for (QWidget* panel :
             {static_cast<QWidget*>(window_->variablePanel()), static_cast<QWidget*>(window_->dataPanel())})
          panels << QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size());
        return false;
      });
      QVERIFY(run_frame.isValid());
      QVERIFY2(!run_frame.intersects(main_frame), qPrintable(QStringLiteral("main at %1").arg(main_at.x())));
      if (main_at.x() == 0)
        QVERIFY(run_frame.left() > main_frame.right());
      else
        QVERIFY(run_frame.top() > main_frame.bottom());
      QCOMPARE(panels.size(), 2);
      for (const QRect& panel : panels) QVERIFY(!run_frame.intersects(panel));
    }
  }

  void failingTaskIsShownAfterTheRun() {
    Chain(tasks(), {kNopText, T("MOV", {{"S1", "a"}, {"S2", "1"}}, "number"), kNopText});
    tasks()[2].left = 3000;  // far out of view
    tasks()[2].top = 2000;
    Run();
    QCOMPARE(boxes_, (QStringList{"変数が見つかりません", "終了しました"}));
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(window_->PaletteShown());
    QVERIFY(QRectF(window_->field()->rect()).contains(BoxOf(tasks()[2])));
    QVERIFY(window_->RunErrorText().contains("変数が見つかりません"));
    QVERIFY(window_->RunErrorText().contains("2"));
    // Until the next edit.
    window_->AddTask();
    QCOMPARE(window_->RunErrorText(), QString());

    // A run that ends well selects nothing and says nothing.
    Chain(tasks(), {kNopText});
    Run();
    QCOMPARE(tasks().Selected(), -1);
    QCOMPARE(window_->RunErrorText(), QString());
  }

  void slowRunsAreFollowedInTheField() {
    for (const int line_wait : {60, 0}) {
      Chain(tasks(), {T("DLY", {{"S1", QString::number(line_wait)}}), kNopText, kNopText});
      tasks()[4].left = 2500;  // the joint, the last task, far to the right
      Run();
      const bool in_view = QRectF(window_->field()->rect()).contains(BoxOf(tasks()[4]));
      QCOMPARE(in_view, line_wait >= 50);
    }
  }

  void breakpointsAreToggledKeptPerFileAndPauseTheRun() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Chain(tasks(), {T("VAR", {{"S1", "n"}}), T("MOV", {{"S1", "n"}, {"S2", "-7"}}, "number"), kNopText});
    QAction* toggle = window_->Action("L2_Breakpoint");
    QVERIFY(toggle);
    QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F9));
    // No selection: a beep.
    toggle->trigger();
    QCOMPARE(ui_->beeps, 1);
    QVERIFY(window_->breakpoints().empty());

    tasks().Select(2);
    toggle->trigger();
    QVERIFY(window_->breakpoints().Contains(2));
    tasks().ClearHighlight();
    // A red dot at the box's top-right corner.
    const QImage field = window_->field()->grab().toImage();
    const TaskRecord& marked = tasks()[2];
    QCOMPARE(Rgb(field.pixel(int(marked.left) + kBoxWidth - 7, int(marked.top) + 7)), qRgb(255, 0, 0));
    QVERIFY(Rgb(field.pixel(int(tasks()[1].left) + kBoxWidth - 7, int(tasks()[1].top) + 7)) != qRgb(255, 0, 0));

    // Saved with the file's name in the settings, not in the file.
    const QString with = dir.filePath("with.tvr"), without = dir.filePath("without.tvr");
    ui_->save_names = {with};
    window_->SaveAs();
    QSettings settings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin"));
    QVERIFY(settings.fileName().startsWith(QDir::tempPath()));
    settings.beginGroup("breakpoints");
    QCOMPARE(settings.childKeys().size(), 1);
    QCOMPARE(settings.value(settings.childKeys().first()).toString(), QStringLiteral("2"));
    QVERIFY(WriteProgramFile(tasks(), without).ok());  // the same table, written with no editor at all
    QFile a(with), b(without);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());

    // Opening the file brings its breakpoints back; New has none.
    ui_->open_names = {with};
    window_->Open();
    QVERIFY(window_->breakpoints().Contains(2));
    window_->New();
    QVERIFY(window_->breakpoints().empty());
    ui_->open_names = {with};
    window_->Open();
    QVERIFY(window_->breakpoints().Contains(2));

    // The run pauses before the marked task, with the task red, until 再開.
    int paused_at = -1;
    QString n_while_paused, button, title;
    bool red = false;
    int rounds = 0;
    Run([&](RunWindow& run) {
      if (!run.control().paused()) return true;
      paused_at = run.run().slot;
      n_while_paused = window_->variables().GetVariableValue("n");
      if (++rounds < 10) return true;  // stays paused
      red = tasks()[2].highlighted;
      button = run.findChild<QPushButton*>("PauseButton")->text();
      title = run.windowTitle();
      run.findChild<QPushButton*>("PauseButton")->click();
      return false;
    });
    QCOMPARE(paused_at, 2);
    QVERIFY(red);
    QCOMPARE(button, QStringLiteral("再開"));
    QVERIFY(title.contains(QStringLiteral("一時停止中")));
    QVERIFY(n_while_paused != "-7");  // the MOV had not run
    QCOMPARE(window_->variables().GetVariableValue("n"), QStringLiteral("-7"));
    QCOMPARE(boxes_, QStringList{"終了しました"});

    // Deleting the task drops its breakpoint (first its own link and the
    // link to it are cut, as deleting needs).
    tasks().Select(2);
    window_->RemoveJoint();
    tasks().Select(1);
    window_->RemoveJoint();
    tasks().Select(2);
    window_->DeleteTask();
    QVERIFY(tasks()[2].Free());
    QVERIFY(!window_->breakpoints().Contains(2));
  }

  // A hand-edited entry in the settings gives what it can: slot numbers only.
  void handEditedBreakpointsAreRead() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("edited.tvr");
    Breakpoints marks;
    marks.Load(file);
    marks.Toggle(9);  // makes the entry, under whatever key the file has
    QString key;
    {
      QSettings settings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin"));
      settings.beginGroup("breakpoints");
      for (const QString& k : settings.childKeys())
        if (k.contains("edited.tvr")) key = k;
      QVERIFY(!key.isEmpty());
      settings.setValue(key, " 3, x,600,-1,,7 ,5.5");
    }
    Breakpoints read;
    read.Load(file);
    QCOMPARE(read.marked(), (std::set<int>{3, 7}));
    // Pruned against the table: a breakpoint on a free slot goes.
    TaskTable table;
    table[3].text = kNopText;
    read.Prune(table);
    QCOMPARE(read.marked(), (std::set<int>{3}));
    read.Toggle(3);  // the last one gone: the entry goes too
    QSettings settings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin"));
    settings.beginGroup("breakpoints");
    QVERIFY(!settings.contains(key));
  }

  // F8 pauses and resumes, F10 runs one task, Escape ends a paused run; none
  // of these keys reaches the program.
  void controlKeysStayWithTheRunWindow() {
    // A loop that never ends by itself.
    Chain(tasks(),
          {T("VAR", {{"S1", "n"}}), T("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"), T("LBL", {{"S1", "top"}}),
           T("INC", {{"S1", "n"}, {"S2", "1"}}), T("CMP", {{"L", "1"}, {"OP", "＝"}, {"R", "1"}, {"S2", "top"}})});
    enum { kRunning, kPaused, kStepped, kEscaped } stage = kRunning;
    int n_at_pause = -1, n_after_step = -1, slot_at_pause = -1, slot_after_step = -1, rounds = 0;
    bool f8_seen = true, f10_seen = true, still = true;
    Run([&](RunWindow& run) {
      KeyState& keys = run.run().services.keys;
      auto n = [&] { return window_->variables().GetVariableValue("n").toInt(); };
      switch (stage) {
        case kRunning:
          // VAR gives n a random value: only in the loop (past MOV) does n count.
          if (run.run().slot < 3 || n() < 5) return true;
          QTest::keyPress(&run, Qt::Key_F8);
          f8_seen = keys.IsDown(0x77);
          QTest::keyRelease(&run, Qt::Key_F8);
          stage = kPaused;
          return true;
        case kPaused:
          if (!run.control().paused()) return true;
          // The pause begins before the next task, so a first look may still
          // see the end of the task that ran when F8 came: the run stands
          // once two looks in a row agree.
          if (rounds == 0 && (run.run().slot != slot_at_pause || n() != n_at_pause)) {
            n_at_pause = n();
            slot_at_pause = run.run().slot;
            return true;
          }
          ++rounds;
          still = still && n() == n_at_pause && run.run().slot == slot_at_pause;
          if (rounds < 5) return true;  // nothing runs while paused
          QTest::keyPress(&run, Qt::Key_F10);
          f10_seen = keys.IsDown(0x79);
          QTest::keyRelease(&run, Qt::Key_F10);
          stage = kStepped;
          return true;
        case kStepped:
          if (!run.control().paused() || run.run().slot == slot_at_pause) return true;
          n_after_step = n();
          slot_after_step = run.run().slot;
          QTest::keyPress(&run, Qt::Key_Escape);
          QTest::keyRelease(&run, Qt::Key_Escape);
          stage = kEscaped;
          return false;
        case kEscaped: break;
      }
      return false;
    });
    QCOMPARE(stage, kEscaped);
    QVERIFY(!f8_seen);
    QVERIFY(!f10_seen);
    QVERIFY(still);
    // The loop runs INC (slot 4) and CMP (slot 5) in turn: one step runs the
    // task paused at, and only that one.
    QVERIFY2(slot_at_pause == 4 || slot_at_pause == 5, qPrintable(QString::number(slot_at_pause)));
    QCOMPARE(slot_after_step, slot_at_pause == 4 ? 5 : 4);
    QCOMPARE(n_after_step, n_at_pause + (slot_at_pause == 4 ? 1 : 0));
    QCOMPARE(boxes_, QStringList{"終了しました"});
    QVERIFY(!window_->findChild<RunWindow*>());
  }

  // While paused the editor takes no input but the panels' scrolling; keys
  // pressed in the editor still reach the program; the CPU stays idle.
  void pausedRunLeavesOnlyThePanels() {
    Chain(tasks(), {kNopText, kNopText});
    tasks().Select(2);
    window_->Action("L2_Breakpoint")->trigger();
    tasks().ClearHighlight();
    // Outside a run the shortcut works (so the check below means something).
    window_->activateWindow();
    QTest::keyClick(window_.get(), Qt::Key_F4);
    QVERIFY(window_->taskManager());
    delete window_->taskManager();
    int step = 0;
    double cpu0 = 0;
    QElapsedTimer wall;
    double cpu_share = 100;
    bool scrolled = false, panel_kept = false, field_kept = false, shortcut_kept = false, main_kept = false,
         key_reached = false;
    Run([&](RunWindow& run) {
      if (!run.control().paused()) return true;
      switch (step++) {
        case 0:
          // Rows to scroll through (Start emptied the panel), laid out
          // before the next round.
          for (int i = 0; i < 300; ++i) window_->variables().Append(QStringLiteral("w%1").arg(i), "1");
          wall.start();
          return true;
        case 1: {
          if (wall.elapsed() < 100) {
            --step;
            return true;
          }
          QListView* list = window_->variablePanel()->list();
          QWheelEvent wheel(QPointF(20, 20), list->viewport()->mapToGlobal(QPointF(20, 20)), {}, QPoint(0, -240),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
          QApplication::sendEvent(list->viewport(), &wheel);
          scrolled = list->verticalScrollBar()->value() > 0;
          QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, {10, 10});
          panel_kept = window_->variablePanel() && window_->variables().Count() > 0;
          // A press on a box of the field selects nothing.
          const TaskRecord& first = tasks()[1];
          QTest::mousePress(window_->field(), Qt::LeftButton, {}, QPoint(int(first.left) + 20, int(first.top) + 20));
          QTest::mouseRelease(window_->field(), Qt::LeftButton, {}, QPoint(int(first.left) + 20, int(first.top) + 20));
          field_kept = !tasks()[1].highlighted && tasks()[2].highlighted;
          // Shortcuts of the main window do nothing; its close is refused.
          window_->activateWindow();
          QTest::keyClick(window_.get(), Qt::Key_F4);
          shortcut_kept = !window_->taskManager();
          main_kept = !window_->close() && window_->isVisible();
          // A key pressed in the main window is the program's.
          QTest::keyPress(window_->field(), Qt::Key_A);
          key_reached = run.run().services.keys.IsDown(0x41);
          QTest::keyRelease(window_->field(), Qt::Key_A);
          cpu0 = CpuMs();
          wall.start();
          return true;
        }
        default:
          if (wall.elapsed() < 800) return true;
          cpu_share = 100 * (CpuMs() - cpu0) / double(wall.elapsed());
          run.control().Resume();
          return false;
      }
    });
    QVERIFY(scrolled);
    QVERIFY(panel_kept);
    QVERIFY(field_kept);
    QVERIFY(shortcut_kept);
    QVERIFY(main_kept);
    QVERIFY(key_reached);
    // Paused, the process sleeps: far below a spinning core even with this
    // test's own 10 ms polling.
    QVERIFY2(cpu_share < 15, qPrintable(QString::number(cpu_share)));
    QCOMPARE(boxes_, QStringList{"終了しました"});
  }

  // ×2 and the whole screen show the same pixels, each as a square; PNT reads
  // the drawing surface as before.
  void biggerViewScalesTheSameImage() {
    Chain(tasks(), {T("VAR", {{"S1", "c"}}), T("VAR", {{"S1", "d"}}), T("DOT", {{"X", "10"}, {"Y", "20"}, {"S1", "7"}}),
                    T("HLT", {{"S1", "1500"}}), T("PNT", {{"X", "10"}, {"Y", "20"}, {"S1", "c"}}),
                    T("PNT", {{"X", "20"}, {"Y", "40"}, {"S1", "d"}})});
    QSize doubled, single, full_picture;
    bool on_screen = false;
    QRgb corner[4] = {}, beside = 0;
    bool full_screen = false;
    int stage = 0;
    Run([&](RunWindow& run) {
      if (run.run().slot != 4) return true;  // inside the HLT
      auto* picture = run.findChild<QWidget*>("Picture1");
      switch (stage++) {
        case 0: run.SetScale(RunScale::kDouble); return true;
        case 1: {
          doubled = picture->size();
          on_screen = run.QWidget::screen()->availableGeometry().contains(run.frameGeometry());
          const QImage shot = picture->grab().toImage();
          corner[0] = Rgb(shot.pixel(20, 40)), corner[1] = Rgb(shot.pixel(21, 40));
          corner[2] = Rgb(shot.pixel(20, 41)), corner[3] = Rgb(shot.pixel(21, 41));
          beside = Rgb(shot.pixel(22, 40));
          QTest::keyClick(&run, Qt::Key_Return, Qt::AltModifier);
          return true;
        }
        case 2:
          full_screen = run.isFullScreen() && run.scale() == RunScale::kFullScreen;
          full_picture = picture->size();
          QTest::keyClick(&run, Qt::Key_Return, Qt::AltModifier);
          return true;
        default: single = picture->size(); return false;
      }
    });
    QCOMPARE(doubled, QSize(1280, 960));
    QVERIFY(on_screen);  // moved back onto the screen as it grew
    for (QRgb pixel : corner) QCOMPARE(pixel, qRgb(255, 255, 255));
    QCOMPARE(beside, qRgb(0, 0, 0));
    QVERIFY(full_screen);
    QCOMPARE(full_picture.width() % 640, 0);
    QCOMPARE(full_picture.width() / 640, full_picture.height() / 480);
    QCOMPARE(single, QSize(640, 480));
    // PNT reads the drawing surface, not what the window shows.
    QCOMPARE(window_->variables().GetVariableValue("c"), QStringLiteral("7"));
    QCOMPARE(window_->variables().GetVariableValue("d"), QStringLiteral("0"));
    QCOMPARE(boxes_, QStringList{"終了しました"});
  }
};

// A large screen for the run window to stand beside the main window, and
// settings kept in this test's own folder.
int main(int argc, char** argv) {
  QTemporaryDir folder;
  if (!folder.isValid()) return 1;
  QFile screens(folder.filePath("screens.json"));
  if (!screens.open(QIODevice::WriteOnly)) return 1;
  screens.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  screens.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + folder.filePath("screens.json")).toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", folder.filePath("config").toLocal8Bit());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.filePath("config"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath("config"));
  QApplication app(argc, argv);
  WatchRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_watch_run.moc"
