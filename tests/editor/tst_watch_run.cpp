// Watching a run from the editor: where the run window opens, its control
// bar and keys, breakpoints, the editor held still but for the panels, the
// bigger view, and the failing task shown after the run.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QWheelEvent>
#include <ctime>
#include <deque>

#include "editor/breakpoints.h"
#include "editor/main_window.h"
#include "editor/paused_look.h"
#include "editor/task_field.h"
#include "editor/task_manager.h"
#include "interpreter/run_control.h"
#include "interpreter/screen.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"
#include "program_builder.h"
#include "recording_prompter.h"
#include "scripted_ui.h"
#include "stage/run_window.h"

namespace {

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
  void Run(std::function<bool(RunWindow&)> during = {}, void (MainWindow::*start)() = &MainWindow::Start) {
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
    (window_.get()->*start)();
  }

 private slots:
  void initTestCase() { InstallFontSubstitution(); }

  void init() {
    // Every test starts without breakpoints in the settings (a folder of
    // this test's own).
    QSettings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin")).remove(QStringLiteral("breakpoints"));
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

  // A screen too small for the editor and the whole picture side by side:
  // the ×1 view shrinks to fit beside the editor, never below half.
  void shrinkTheSingleViewOnASmallScreen() {
    const QRect room(0, 0, 1366, 768);
    const QSize chrome(0, 80);
    struct Case {
      const char* what;
      QRect owner;
      std::optional<double> shrink;
    };
    const Case cases[] = {
        {"right of a wide editor", QRect(0, 0, 858, 700), 500.0 / 640},
        {"room for the whole picture", QRect(0, 0, 300, 700), 1.0},
        {"below a short editor", QRect(0, 0, 1366, 400), (768 - 408 - 80) / 480.0},
        {"less than half fits", QRect(0, 0, 1100, 700), std::nullopt},
        {"half would fit, the bar does not", QRect(0, 0, 1030, 760), std::nullopt},
    };
    for (const Case& c : cases) {
      const std::optional<double> got = SingleViewShrink(c.owner, chrome, 340, room);
      QVERIFY2(got.has_value() == c.shrink.has_value(), c.what);
      if (got) QVERIFY2(std::abs(*got - *c.shrink) < 1e-9, c.what);
    }

    // The real window beside an editor that leaves 500 pixels of the test
    // screen's width.
    const QRect screen = window_->screen()->availableGeometry();
    window_->setGeometry(QRect(screen.topLeft(), QSize(screen.width() - 500, screen.height() - 40)));
    QCoreApplication::processEvents();
    Chain(tasks(),
          {TaskText("LIN",
                    {{"X1", "0"}, {"Y1", "0"}, {"X2", "639"}, {"Y2", "479"}, {"S1", "2"}, {"S2", "塗りつぶし四角形"}}),
           TaskText("HLT", {{"S1", "300"}})});
    double shrink = 0;
    QRect picture, frame;
    QRgb middle = 0;
    Run([&](RunWindow& run) {
      if (run.run().slot != 2) return true;  // the picture drawn, shown at the HLT
      QCoreApplication::processEvents();
      QWidget* shown = run.findChild<QWidget*>("Picture1");
      const QImage grabbed = shown->grab().toImage();
      middle = grabbed.pixel(grabbed.width() / 2, grabbed.height() / 2);
      shrink = run.single_view_shrink();
      picture = QRect(run.findChild<QWidget*>("Picture1")->mapToGlobal(QPoint(0, 0)),
                      run.findChild<QWidget*>("Picture1")->size());
      frame = run.frameGeometry();
      return false;
    });
    QVERIFY2(shrink >= RunWindow::kMinShrink && shrink < 1, qPrintable(QString::number(shrink)));
    QCOMPARE(picture.width(), int(std::lround(640 * shrink)));
    QVERIFY(screen.contains(frame));
    QVERIFY(!frame.intersects(window_->frameGeometry()));
    QCOMPARE(Rgb(middle), qRgb(255, 0, 0));  // the whole picture, drawn smaller
  }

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
      Chain(tasks(), {TaskText("HLT", {{"S1", "300"}})});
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
    Chain(tasks(), {kNopText, TaskText("MOV", {{"S1", "a"}, {"S2", "1"}}, "number"), kNopText});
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
    window_->AddTaskAt(std::nullopt);
    QCOMPARE(window_->RunErrorText(), QString());

    // A run that ends well selects nothing and says nothing.
    Chain(tasks(), {kNopText});
    Run();
    QCOMPARE(tasks().Selected(), -1);
    QCOMPARE(window_->RunErrorText(), QString());
  }

  // The field follows a slow run through the run's own program; the edited
  // program stays where it was.
  void slowRunsAreFollowedInTheField() {
    for (const int line_wait : {60, 0}) {
      Chain(tasks(), {TaskText("DLY", {{"S1", QString::number(line_wait)}}), kNopText, kNopText});
      tasks()[3].left = 2500;  // the last NOP, far to the right
      window_->document().AnnounceReset();
      bool in_view = false;
      Run([&](RunWindow&) {
        in_view = in_view || QRectF(window_->field()->rect()).contains(BoxOf(window_->document().shown()[3]));
        return true;
      });
      QCOMPARE(in_view, line_wait >= 50);
      QCOMPARE(tasks()[3].left, 2500.f);
    }
  }

  void breakpointsAreToggledKeptPerFileAndPauseTheRun() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Chain(tasks(), {TaskText("VAR", {{"S1", "n"}}), TaskText("MOV", {{"S1", "n"}, {"S2", "-7"}}, "number"), kNopText});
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
      red = window_->document().shown()[2].highlighted && !tasks()[2].highlighted;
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

    // Deleting the task puts its breakpoint aside (first its own link and
    // the link to it are cut, as deleting needs): it is neither shown nor
    // saved, and undoing the delete brings it back with the task.
    auto saved_marks = [] {
      QSettings settings(QStringLiteral("Tavrin"), QStringLiteral("Tavrin"));
      settings.beginGroup("breakpoints");
      return settings.childKeys().isEmpty() ? QString() : settings.value(settings.childKeys().first()).toString();
    };
    tasks().Select(2);
    window_->RemoveJoint();
    tasks().Select(1);
    window_->RemoveJoint();
    tasks().Select(2);
    window_->DeleteTask();
    QVERIFY(tasks()[2].Free());
    QVERIFY(!window_->breakpoints().Contains(2));
    QCOMPARE(saved_marks(), QString());
    window_->Undo();
    QCOMPARE(tasks()[2].text, TaskText("MOV", {{"S1", "n"}, {"S2", "-7"}}, "number"));
    QVERIFY(window_->breakpoints().Contains(2));
    QCOMPARE(saved_marks(), QStringLiteral("2"));
    window_->Redo();  // deleted again, and back once more
    QVERIFY(!window_->breakpoints().Contains(2));
    window_->Undo();
    QVERIFY(window_->breakpoints().Contains(2));
    const QImage back = window_->field()->grab().toImage();
    QCOMPARE(Rgb(back.pixel(int(tasks()[2].left) + kBoxWidth - 7, int(tasks()[2].top) + 7)), qRgb(255, 0, 0));

    // A new task in the freed slot does not inherit it, not even once the
    // new task is undone and the old one comes back by undo.
    window_->Redo();
    window_->AddTaskAt(std::nullopt);
    QCOMPARE(tasks()[2].text, kNopText);
    QVERIFY(!window_->breakpoints().Contains(2));
    window_->Undo();
    window_->Undo();
    QCOMPARE(tasks()[2].text, TaskText("MOV", {{"S1", "n"}, {"S2", "-7"}}, "number"));
    QVERIFY(!window_->breakpoints().Contains(2));
  }

  // A task that undo takes away (its Add undone) comes back with its
  // breakpoint by redo; once an edit has cut the redo off, the slot's next
  // task starts without one.
  void breakpointOfAnUndoneTask() {
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    tasks().Select(2);
    window_->ToggleBreakpoint();
    QVERIFY(window_->breakpoints().Contains(2));
    window_->Undo();
    QVERIFY(tasks()[2].Free());
    QVERIFY(!window_->breakpoints().Contains(2));
    window_->Redo();
    QVERIFY(window_->breakpoints().Contains(2));
    window_->Undo();
    window_->document().MoveTo(1, {300, 300});  // an edit: the redo is cut off
    window_->AddTaskAt(std::nullopt);
    QVERIFY(!tasks()[2].Free());
    QVERIFY(!window_->breakpoints().Contains(2));
  }

  // Escape pressed while a dialog or the splash closed, its release lost:
  // the next run does not read it as held and goes to its end.
  void lostReleaseDoesNotEndTheNextRun() {
    QTest::keyPress(window_.get(), Qt::Key_Escape);
    Chain(tasks(), {TaskText("VAR", {{"S1", "a"}}), kNopText, TaskText("VAR", {{"S1", "b"}})});
    Run();
    QCOMPARE(boxes_, QStringList{"終了しました"});
    QCOMPARE(window_->variables().Count(), 2);
  }

  // A run that chains with MRG runs on its own copy: the field shows the
  // chained program with the executing task red and takes no edit, the
  // status bar names the chained file, and the chained file's breakpoints
  // pause the run. Afterwards the edited program is back as it was: its
  // tasks, path, undo stack and unsaved mark; Start runs it again.
  void chainingRunLeavesTheEditedProgram() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    window_->SetTavrinFolder(dir.path());
    const QString second = dir.filePath("second.tvr");
    {
      TaskTable chained;
      Chain(chained, {TaskText("VAR", {{"S1", "b"}}), kNopText, kNopText});
      for (int i = 0; i < 5; ++i) chained[i].left = 300;  // apart from the first program's boxes
      QVERIFY(WriteProgramFile(chained, second).ok());
      Breakpoints marks;
      marks.Load(second);
      marks.Toggle(2);  // pauses before the NOP after VAR
    }
    Chain(tasks(), {TaskText("VAR", {{"S1", "a"}}), TaskText("MRG", {{"S1", "second.tvr"}}), kNopText});
    const QString first = dir.filePath("first.tvr");
    ui_->save_names = {first};
    QVERIFY(window_->SaveFileAs());
    // Unsaved edits, a step to redo, and a selection.
    window_->AddTaskAt(std::nullopt);
    window_->AddTaskAt(std::nullopt);
    window_->Undo();
    window_->document().Select(2);
    QUndoStack& stack = window_->document().undoStack();
    QByteArray edited;
    QVERIFY(SerializeProgram(tasks(), edited).ok());
    const int count = stack.count(), index = stack.index();
    QStringList step_texts;
    for (int i = 0; i < count; ++i) step_texts << stack.text(i);
    QVERIFY(window_->document().Modified());
    const QString title = window_->windowTitle();
    window_->OpenTaskManager();
    TaskManager* manager = window_->taskManager();
    QVERIFY(manager);

    for (int round = 0; round < 2; ++round) {
      window_->document().Select(2);  // a run ends with none
      bool paused = false, red_in_field = false, shows_second = false, edited_kept = false, refused = false,
           in_manager = false;
      QString status;
      int rounds = 0;
      Run([&](RunWindow& run) {
        if (!run.control().paused()) return true;
        const TaskTable& shown = window_->document().shown();
        paused = run.run().slot == 2;
        shows_second = shown[1].text == TaskText("VAR", {{"S1", "b"}}) && window_->document().shownPath() == second;
        const QImage field = window_->field()->grab().toImage();
        red_in_field = shown[2].highlighted &&
                       Rgb(field.pixel(int(shown[2].left) + 20, int(shown[2].top) + 40)) == qRgb(255, 0, 0);
        status = window_->RunProgramText();
        in_manager = manager->CellText(1, TaskTableModel::kText) == TaskText("VAR", {{"S1", "b"}}) &&
                     manager->CellRed(2) && !manager->CellRed(1);
        // The views hear of the task within 50 ms; a loaded machine may take
        // longer, so the look is repeated for up to about two seconds.
        const bool seen = paused && shows_second && red_in_field && in_manager;
        if (++rounds < 10 || (!seen && rounds < 200)) return true;
        QByteArray now;
        edited_kept = SerializeProgram(tasks(), now).ok() && now == edited && tasks().Selected() == 2;
        // Edits go nowhere while the run goes.
        window_->AddTaskAt(std::nullopt);
        window_->document().SetText(1, kNopText);
        refused = shown[1].text == TaskText("VAR", {{"S1", "b"}}) && stack.count() == count;
        run.findChild<QPushButton*>("PauseButton")->click();
        return false;
      });
      QCOMPARE(boxes_, QStringList{"終了しました"});
      QVERIFY(paused);
      QVERIFY(shows_second);
      QVERIFY(red_in_field);
      QVERIFY(in_manager);
      QCOMPARE(status, QStringLiteral("実行中：second.tvr"));
      QVERIFY(edited_kept);
      QVERIFY(refused);
      // Both programs ran: a from the first, b from the chained one.
      QCOMPARE(window_->variables().Count(), 2);

      QByteArray after;
      QVERIFY(SerializeProgram(tasks(), after).ok());
      QVERIFY(after == edited);
      QCOMPARE(window_->program().path(), first);
      QCOMPARE(window_->windowTitle(), title);
      QVERIFY(window_->document().Modified());
      QCOMPARE(stack.count(), count);
      QCOMPARE(stack.index(), index);
      for (int i = 0; i < count; ++i) QCOMPARE(stack.text(i), step_texts[i]);
      QCOMPARE(tasks().Selected(), -1);  // after a run no task is selected
      QCOMPARE(&window_->document().shown(), &window_->document().tasks());
      QCOMPARE(manager->CellText(1, TaskTableModel::kText), TaskText("VAR", {{"S1", "a"}}));
      QVERIFY(!manager->CellRed(2) && !manager->CellRed(3));
      QCOMPARE(window_->RunProgramText(), QString());
      QVERIFY(window_->breakpoints().empty());  // the first program's own set
    }
    // The edits are still there to undo.
    QVERIFY(!tasks()[5].Free());
    window_->Undo();
    QVERIFY(tasks()[5].Free());
  }

  // A run-time error in a chained program is no task of the edited one:
  // the status bar names the file, and nothing is selected.
  void errorInAChainedProgram() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    window_->SetTavrinFolder(dir.path());
    TaskTable chained;
    Chain(chained, {kNopText, TaskText("MOV", {{"S1", "zz"}, {"S2", "1"}}, "number")});
    QVERIFY(WriteProgramFile(chained, dir.filePath("bad.tvr")).ok());
    Chain(tasks(), {TaskText("MRG", {{"S1", "bad.tvr"}}), kNopText, kNopText});
    Run();
    QCOMPARE(boxes_, (QStringList{"変数が見つかりません", "終了しました"}));
    QCOMPARE(window_->RunErrorText(), QStringLiteral("bad.tvr のタスク 2 で実行時エラー：変数が見つかりません"));
    QCOMPARE(tasks().Selected(), -1);
    QCOMPARE(tasks()[1].text, TaskText("MRG", {{"S1", "bad.tvr"}}));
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
    // An edit of a table whose slot 7 is free puts that breakpoint aside.
    TaskTable table;
    table[3].text = kNopText;
    QVERIFY(read.FollowEdit(table, 1, false));
    QVERIFY(!read.FollowEdit(table, 2, false));  // nothing more to put aside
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
    Chain(tasks(), {TaskText("VAR", {{"S1", "n"}}), TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"),
                    TaskText("LBL", {{"S1", "top"}}), TaskText("INC", {{"S1", "n"}, {"S2", "1"}}),
                    TaskText("CMP", {{"L", "1"}, {"OP", "＝"}, {"R", "1"}, {"S2", "top"}})});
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

  // ここまで実行 (Ctrl+F10) runs to the selected task once, from the menu
  // before a run and by its key during one; while paused the variables panel
  // marks what changed and a box's tip gives the values its task names.
  void runToHereMarksChangesAndTipsGiveValues() {
    QAction* run_to = window_->Action("L2_RunToHere");
    QVERIFY(run_to);
    QCOMPARE(run_to->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F10));
    QVERIFY(window_->menuBar()->findChild<QMenu*>("L1_Run")->actions().contains(run_to));
    run_to->trigger();  // nothing selected: a beep, no run
    QCOMPARE(ui_->beeps, 1);
    QVERIFY(!window_->findChild<RunWindow*>());

    auto mov = [](const char* name, const char* value) {
      return TaskText("MOV", {{"S1", name}, {"S2", value}}, "number");
    };
    Chain(tasks(), {TaskText("VAR", {{"S1", "n"}}), TaskText("VAR", {{"S1", "m"}}), TaskText("VAR", {{"S1", "k"}}),
                    mov("n", "5"), mov("m", "2"), TaskText("INC", {{"S1", "n"}, {"S2", "1"}}),
                    TaskText("SWP", {{"S1", "n"}, {"S2", "m"}}), kNopText});
    tasks().Select(6);  // the INC
    struct Pause {
      int slot;
      QStringList marked, inc_tip, swp_tip, nop_tip;
    };
    std::vector<Pause> pauses;
    Run(
        [&](RunWindow& run) {
          if (!run.control().paused() || (!pauses.empty() && pauses.back().slot == run.run().slot)) return true;
          Pause pause{run.run().slot, {}, {}, {}, {}};
          for (int row = 0; row < window_->variables().Count(); ++row)
            if (window_->variables().Marked(row)) pause.marked << window_->variables().KeyAt(row).trimmed();
          const TaskTable& shown = window_->document().shown();
          pause.inc_tip = window_->field()->tip_lines(shown[6].text);
          pause.swp_tip = window_->field()->tip_lines(shown[7].text);
          pause.nop_tip = window_->field()->tip_lines(shown[8].text);
          pauses.push_back(pause);
          if (pauses.size() == 1) {
            tasks().Select(8);  // the NOP: Ctrl+F10 runs on to it
            QTest::keyClick(&run, Qt::Key_F10, Qt::ControlModifier);
            return true;
          }
          run.findChild<QPushButton*>("PauseButton")->click();
          return false;
        },
        &MainWindow::RunToHere);
    QCOMPARE(pauses.size(), size_t(2));
    QCOMPARE(pauses[0].slot, 6);
    QCOMPARE(pauses[0].marked, (QStringList{"n", "m", "k"}));  // all new since the start
    QCOMPARE(pauses[0].inc_tip, QStringList{"n = 5"});
    QCOMPARE(pauses[0].swp_tip, (QStringList{"n = 5", "m = 2"}));
    QCOMPARE(pauses[0].nop_tip, QStringList{});
    QCOMPARE(pauses[1].slot, 8);
    QCOMPARE(pauses[1].marked, (QStringList{"n", "m"}));  // k kept its value
    QCOMPARE(pauses[1].swp_tip, (QStringList{"n = 2", "m = 6"}));
    QCOMPARE(boxes_, QStringList{"終了しました"});
    // After the run: no marks, no values in the tips.
    for (int row = 0; row < window_->variables().Count(); ++row) QVERIFY(!window_->variables().Marked(row));
    QCOMPARE(window_->field()->tip_lines(tasks()[7].text), QStringList{});
  }

  // 1つ戻る (Shift+F10) and 1つ進む (Shift+F11) walk a paused run through
  // its history: the red box, the panels and the title follow; stepping
  // from the past first returns to the present.
  void stepBackShowsTheRunAsItStood() {
    Chain(tasks(), {TaskText("VAR", {{"S1", "n"}}), TaskText("MOV", {{"S1", "n"}, {"S2", "5"}}, "number"),
                    TaskText("INC", {{"S1", "n"}, {"S2", "1"}}), TaskText("DAT", {{"S1", "n"}}, "variable"),
                    TaskText("INC", {{"S1", "n"}, {"S2", "1"}}), kNopText});
    tasks().Select(6);  // the NOP
    struct Seen {
      int slot;
      QString n, title;
      int data_rows;
      QStringList marked;
      bool back_enabled, forward_enabled;
    };
    std::vector<Seen> seen;
    auto look = [&](RunWindow& run) {
      QStringList marked;
      for (int row = 0; row < window_->variables().Count(); ++row)
        if (window_->variables().Marked(row)) marked << window_->variables().KeyAt(row).trimmed();
      seen.push_back({run.run().slot, window_->variables().GetVariableValue("n"), run.windowTitle(),
                      window_->data().Count(), marked, run.findChild<QToolButton*>("BackButton")->isEnabled(),
                      run.findChild<QToolButton*>("ForwardButton")->isEnabled()});
    };
    int step = 0;
    Run(
        [&](RunWindow& run) {
          if (!run.control().paused()) return true;
          switch (step++) {
            case 0:  // paused before the NOP
              look(run);
              QTest::keyClick(&run, Qt::Key_F10, Qt::ShiftModifier);
              look(run);
              QTest::keyClick(&run, Qt::Key_F10, Qt::ShiftModifier);
              look(run);
              QTest::keyClick(&run, Qt::Key_F11, Qt::ShiftModifier);
              look(run);
              QTest::keyClick(&run, Qt::Key_F10);  // one step: from the present
              return true;
            default:
              look(run);
              run.findChild<QPushButton*>("PauseButton")->click();
              return false;
          }
        },
        &MainWindow::RunToHere);
    QCOMPARE(seen.size(), size_t(5));
    const QString paused = QStringLiteral("実行画面（一時停止中）");
    QCOMPARE(seen[0].slot, 6);
    QCOMPARE(seen[0].n, QStringLiteral("7"));
    QCOMPARE(seen[0].title, paused);
    QVERIFY(seen[0].back_enabled && !seen[0].forward_enabled);
    // One back: before the second INC.
    QCOMPARE(seen[1].slot, 5);
    QCOMPARE(seen[1].n, QStringLiteral("6"));
    QCOMPARE(seen[1].marked, QStringList{"n"});
    QCOMPARE(seen[1].data_rows, 1);
    QCOMPARE(seen[1].title, QStringLiteral("実行画面（1 タスク前）"));
    QVERIFY(seen[1].back_enabled && seen[1].forward_enabled);
    // Two back: before the DAT, so its row is gone.
    QCOMPARE(seen[2].slot, 4);
    QCOMPARE(seen[2].data_rows, 0);
    QCOMPARE(seen[2].marked, QStringList{});
    // One forward again.
    QCOMPARE(seen[3].slot, 5);
    QCOMPARE(seen[3].data_rows, 1);
    // The step ran the NOP of the present, not the past's INC.
    QCOMPARE(seen[4].slot, 7);
    QCOMPARE(seen[4].n, QStringLiteral("7"));
    QCOMPARE(seen[4].data_rows, 1);
    QCOMPARE(seen[4].title, paused);
    QCOMPARE(boxes_, QStringList{"終了しました"});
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
          window_->variables().Announce();  // not waiting for the panels' next round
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
          const TaskTable& shown = window_->document().shown();
          const TaskRecord& first = shown[1];
          QTest::mousePress(window_->field(), Qt::LeftButton, {}, QPoint(int(first.left) + 20, int(first.top) + 20));
          QTest::mouseRelease(window_->field(), Qt::LeftButton, {}, QPoint(int(first.left) + 20, int(first.top) + 20));
          field_kept = !shown[1].highlighted && shown[2].highlighted && tasks().Selected() < 0;
          // Shortcuts of the main window do nothing; its close is refused.
          // (Offscreen, activateWindow leaves the run window active, where
          // F4 would mean nothing either.)
          QApplication::setActiveWindow(window_.get());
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

  void uncoveredPartOfTheField() {
    const QRect field(100, 100, 800, 500);
    struct Case {
      const char* what;
      QRect cover, part;
    };
    const QSize box(217, 49);
    const Case cases[] = {
        {"cover beside the field", QRect(950, 100, 640, 520), field},
        {"cover over the right half: the left part", QRect(500, 50, 640, 520), QRect(100, 100, 400, 500)},
        {"cover over the left edge: the right part", QRect(0, 0, 300, 700), QRect(300, 100, 600, 500)},
        {"cover over the bottom: the top part", QRect(0, 400, 1000, 300), QRect(100, 100, 800, 300)},
        {"cover in the middle: the largest strip", QRect(300, 200, 200, 100), QRect(100, 300, 800, 300)},
        {"the strip beside too narrow: the one above", QRect(150, 200, 800, 520), QRect(100, 100, 800, 100)},
        {"no strip holds the box", QRect(200, 50, 800, 520), QRect()},
        {"cover over all of it", QRect(0, 0, 1000, 700), QRect()},
    };
    for (const Case& c : cases) QVERIFY2(UncoveredPart(field, c.cover, box) == c.part, c.what);
  }

  // A run that stops shows its task where the run window leaves the field
  // free, not in the middle of the field under the window; a window that
  // leaves no room for the box moves aside.
  void pausedTaskStandsClearOfTheRunWindow() {
    Chain(tasks(), {kNopText, kNopText, kNopText, kNopText});
    tasks()[3].left = 2500;  // far to the right
    tasks()[4].top = 2500;   // far below
    tasks().Select(2);
    window_->Action("L2_Breakpoint")->trigger();
    tasks().ClearHighlight();
    window_->document().AnnounceReset();
    TaskField* field = window_->field();
    const QRect field_rect(field->mapToGlobal(QPoint(0, 0)), field->size());
    // Over the middle and right of the field (above and below it too thin
    // for a box), then over all of it.
    const QPoint covers[] = {field_rect.topLeft() + QPoint(kBoxWidth + 40, -20), field_rect.topLeft() - QPoint(20, 20)};
    QRect boxes[2], frames[2];
    int stage = 0;
    Run([&](RunWindow& run) {
      if (!run.control().paused()) return true;
      const int slot = run.run().slot;
      if (stage == 0 || stage == 2) {  // paused at 2, then at 3
        if (stage == 2) {
          boxes[0] = field->BoxArea(3).toRect().translated(field_rect.topLeft());
          frames[0] = run.frameGeometry();
        }
        run.move(covers[stage / 2]);
        ++stage;
        return true;
      }
      if (stage == 1 || stage == 3) {
        run.control().Step();
        ++stage;
        return true;
      }
      if (slot != 4) return true;
      boxes[1] = field->BoxArea(4).toRect().translated(field_rect.topLeft());
      frames[1] = run.frameGeometry();
      run.control().Resume();
      return false;
    });
    for (int i = 0; i < 2; ++i) {
      QVERIFY2(field_rect.contains(boxes[i]), qPrintable(QStringLiteral("box %1").arg(i)));
      QVERIFY(!boxes[i].intersects(frames[i]));
    }
    QCOMPARE(frames[0].topLeft(), covers[0]);                  // it stayed where the user put it
    QVERIFY(!frames[1].intersects(window_->frameGeometry()));  // moved aside
    QCOMPARE(tasks()[3].left, 2500.f);                         // a change of view only
  }

  // While paused the field can be scrolled and zoomed and breakpoints set;
  // drags, double-clicks and Delete change nothing and leave no undo step.
  void lookAroundWhilePaused() {
    Chain(tasks(), {kNopText, kNopText, kNopText});
    tasks().Select(2);
    window_->Action("L2_Breakpoint")->trigger();
    tasks().ClearHighlight();
    window_->document().AnnounceReset();
    QUndoStack& stack = window_->document().undoStack();
    const int steps = stack.count();
    const TaskTable before = tasks();
    TaskField* field = window_->field();
    bool scrolled = false, zoomed = false, marked = false, still = false, kept = false, no_dialog = false;
    QList<int> paused_at;
    Run([&](RunWindow& run) {
      if (!run.control().paused()) return true;
      paused_at << run.run().slot;
      if (paused_at.size() > 1) {
        run.control().Resume();
        return paused_at.size() < 3;
      }
      const TaskTable& shown = window_->document().shown();  // the run's own copy
      const float top = shown[1].top;
      QWheelEvent wheel(QPointF(50, 50), field->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -240), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(field, &wheel);
      scrolled = shown[1].top < top;
      // The user goes to the main window (the run window was in front).
      QApplication::setActiveWindow(window_.get());
      QTest::keyClick(window_.get(), Qt::Key_Minus, Qt::ControlModifier);
      zoomed = field->Zoom() < 1.0;
      // F9 marks the box under the pointer.
      QCursor::setPos(field->mapToGlobal(field->BoxArea(3).center().toPoint()));
      QTest::keyClick(window_.get(), Qt::Key_F9);
      marked = window_->breakpoints().Contains(3) && window_->breakpoints().Contains(2);
      // A drag of a box, a double-click and Delete do nothing.
      const QPoint on_box = field->BoxArea(1).center().toPoint();
      const QPointF was(shown[1].left, shown[1].top);
      QTest::mousePress(field, Qt::LeftButton, {}, on_box);
      QTest::mouseMove(field, on_box + QPoint(60, 40));
      QTest::mouseRelease(field, Qt::LeftButton, {}, on_box + QPoint(60, 40));
      QTest::mouseDClick(field, Qt::LeftButton, {}, on_box);
      no_dialog = !QApplication::activeModalWidget();
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Delete);
      still = QPointF(shown[1].left, shown[1].top) == was && !shown[1].Free() && stack.count() == steps;
      run.control().Resume();
      return true;
    });
    QVERIFY(scrolled);
    QVERIFY(zoomed);
    QVERIFY(marked);
    QVERIFY(still);
    QVERIFY(no_dialog);
    QCOMPARE(paused_at, (QList<int>{2, 3}));  // the new breakpoint holds the run
    kept = stack.count() == steps;
    for (int i = 0; i < kSlotCount; ++i)
      kept = kept && tasks()[i].text == before[i].text && tasks()[i].left == before[i].left &&
             tasks()[i].top == before[i].top && tasks()[i].Free() == before[i].Free();
    QVERIFY(kept);
  }

  // ×2 and the whole screen show the same pixels, each as a square; PNT reads
  // the drawing surface as before.
  void biggerViewScalesTheSameImage() {
    Chain(tasks(), {TaskText("VAR", {{"S1", "c"}}), TaskText("VAR", {{"S1", "d"}}),
                    TaskText("DOT", {{"X", "10"}, {"Y", "20"}, {"S1", "7"}}), TaskText("HLT", {{"S1", "1500"}}),
                    TaskText("PNT", {{"X", "10"}, {"Y", "20"}, {"S1", "c"}}),
                    TaskText("PNT", {{"X", "20"}, {"Y", "40"}, {"S1", "d"}})});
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
