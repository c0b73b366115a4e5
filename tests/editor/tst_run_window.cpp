// The run window: its surfaces, the run it starts, the close box.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

#include "interpreter/run_control.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/key_state.h"
#include "program_builder.h"
#include "stage/run_window.h"

namespace {

// Closes every message box as soon as it shows, remembering its text.
struct BoxCloser {
  QStringList texts;
  QTimer timer;
  BoxCloser() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        texts << box->text();
        box->accept();
      }
    });
    timer.start(20);
  }
};

// A run window over a program of the start task, `texts` and a joint, with
// the panels' tables, pads and keys it needs and a closer for the message
// boxes.
struct RunFixture {
  Program program;
  VariableTable variables;
  DataStore data;
  PadRecords pads;
  KeyboardState keys;
  BoxCloser closer;
  std::unique_ptr<RunWindow> window;

  explicit RunFixture(const QStringList& texts, bool auto_refresh = true) {
    Chain(program.tasks, texts);
    window = std::make_unique<RunWindow>(program, variables, data, pads, keys, auto_refresh,
                                         QCoreApplication::applicationDirPath(), nullptr);
  }
};

}  // namespace

class TestRunWindow : public QObject {
  Q_OBJECT
 private slots:
  void SurfacesFollowTheRefreshSetting() {
    for (bool auto_refresh : {true, false}) {
      RunFixture f({}, auto_refresh);
      RunWindow& window = *f.window;
      QCOMPARE(window.windowTitle(), QStringLiteral("実行画面"));
      QCOMPARE(window.minimumSize(), window.maximumSize());
      auto* drawing = window.findChild<QWidget*>("Picture1");
      auto* display = window.findChild<QWidget*>("Picture2");
      auto* bar = window.findChild<QWidget*>("ControlBar");
      QVERIFY(drawing && display && bar);
      // The drawing area keeps its 640 x 480 at the top; the control bar
      // stands below it.
      QCOMPARE(window.width(), 640);
      QCOMPARE(drawing->size(), QSize(640, 480));
      QCOMPARE(drawing->mapTo(&window, QPoint(0, 0)), QPoint(0, 0));
      QCOMPARE(display->geometry(), drawing->geometry());
      QCOMPARE(bar->geometry().top(), 480);
      QCOMPARE(window.height(), 480 + bar->height());
      QCOMPARE(display->isVisibleTo(&window), !auto_refresh);
      QCOMPARE(window.run().screen, &window.screen());
    }
  }

  void DrawingsShowAtOnceOrOnRefresh() {
    for (bool auto_refresh : {true, false}) {
      RunFixture f({TaskText("DOT", {{"X", "10"}, {"Y", "10"}, {"S1", "7"}}), TaskText("HLT", {{"S1", "300"}}),
                    TaskText("REF"), TaskText("HLT", {{"S1", "300"}})},
                   auto_refresh);
      RunWindow& window = *f.window;
      window.show();
      QRgb before_ref = 0, after_ref = 0;
      QTimer::singleShot(150, [&] { before_ref = window.grab().toImage().pixel(10, 10); });
      QTimer::singleShot(450, [&] { after_ref = window.grab().toImage().pixel(10, 10); });
      window.exec();
      QCOMPARE(qRgb(qRed(before_ref), qGreen(before_ref), qBlue(before_ref)),
               auto_refresh ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      QCOMPARE(qRgb(qRed(after_ref), qGreen(after_ref), qBlue(after_ref)), qRgb(255, 255, 255));
      QCOMPARE(f.closer.texts, QStringList{"終了しました"});
    }
  }

  void CloseBoxIsRefusedDuringAPauseOnly() {
    RunFixture f({TaskText("HLT", {{"S1", "400"}}), TaskText("HLT", {{"S1", "1000"}})});
    RunWindow& window = *f.window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    bool open_after_close = false;
    // A close inside the first pause is refused: the run goes on through both.
    QTimer::singleShot(150, [&] {
      window.close();
      open_after_close = window.isVisible() && window.run().running;
    });
    window.exec();
    QVERIFY(open_after_close);
    QVERIFY(clock.elapsed() >= 1400);
  }

  // Paused at a breakpoint, the close box still ends the run at once; the
  // task paused at does not run.
  void CloseBoxEndsAPausedRun() {
    RunFixture f({TaskText("VAR", {{"S1", "n"}}), TaskText("MOV", {{"S1", "n"}, {"S2", "-3"}}, "number")});
    RunWindow& window = *f.window;
    window.control().is_breakpoint = [](int slot) { return slot == 2; };
    window.show();
    bool paused = false;
    QTimer::singleShot(300, [&] {
      paused = window.control().paused() && window.run().slot == 2;
      window.close();
    });
    QElapsedTimer clock;
    clock.start();
    window.exec();
    QVERIFY(paused);
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(f.variables.GetVariableValue("n") != "-3");
    QCOMPARE(f.closer.texts, QStringList{"終了しました"});
  }

  // The control bar's buttons and lists take the focus by Tab, in order,
  // and never by a click: a click gives the keys back to the run.
  void ControlsTakeTheFocusByTabOnly() {
    QStringList tasks;
    for (int i = 0; i < 100; ++i) tasks << TaskText("DLY", {{"S1", "10"}});
    RunFixture f(tasks);
    RunWindow& window = *f.window;
    window.show();
    window.activateWindow();
    QStringList focused;
    bool focus_after_click = false;
    QTimer::singleShot(200, [&] {
      for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        focused << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      focused << QApplication::focusWidget()->objectName();
      QTest::mouseClick(window.findChild<QWidget*>("StepButton"), Qt::LeftButton);
      focus_after_click = QApplication::focusWidget() == &window;
      window.close();
    });
    window.exec();
    QCOMPARE(focused, (QStringList{"PauseButton", "StepButton", "SpeedBox", "ViewButton", "SpeedBox"}));
    QVERIFY(focus_after_click);
  }

  void CloseBoxEndsTheRun() {
    QStringList tasks;
    for (int i = 0; i < 200; ++i) tasks << TaskText("DLY", {{"S1", "10"}});
    RunFixture f(tasks);
    RunWindow& window = *f.window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(200, [&] { window.close(); });
    window.exec();
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(f.closer.texts, QStringList{"終了しました"});
  }
};

QTEST_MAIN(TestRunWindow)
#include "tst_run_window.moc"
