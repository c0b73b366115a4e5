// The run window: its surfaces, the run it starts, the close box.
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "editor/run_window.h"
#include "interpreter/run_control.h"
#include "interpreter/screen.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/key_state.h"

namespace {

QString T(const QString& mnemonic, const std::vector<Field>& fields = {}, const QString& variant = {}) {
  return ComposeTaskText(FindTemplate(mnemonic, variant)->pattern, fields);
}

// Start task, the texts in a chain, a joint.
void Chain(Program& program, const QStringList& texts) {
  program.tasks.Clear();
  program.tasks[0] = TaskRecord{kStartText, "1"};
  for (int i = 0; i < texts.size(); ++i) program.tasks[i + 1] = TaskRecord{texts[i], QString::number(i + 2)};
  program.tasks[int(texts.size()) + 1] = TaskRecord{kJointText, "-1"};
}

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

}  // namespace

class TestRunWindow : public QObject {
  Q_OBJECT
 private slots:
  void SurfacesFollowTheRefreshSetting() {
    for (bool auto_refresh : {true, false}) {
      Program program;
      VariableTable variables;
      DataStore data;
      PadRecords pads;
      KeyboardState keys;
      RunWindow window(program, variables, data, pads, keys, auto_refresh, QCoreApplication::applicationDirPath(),
                       nullptr);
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
      Program program;
      Chain(program, {T("DOT", {{"X", "10"}, {"Y", "10"}, {"S1", "7"}}), T("HLT", {{"S1", "300"}}), T("REF"),
                      T("HLT", {{"S1", "300"}})});
      VariableTable variables;
      DataStore data;
      PadRecords pads;
      KeyboardState keys;
      BoxCloser closer;
      RunWindow window(program, variables, data, pads, keys, auto_refresh, QCoreApplication::applicationDirPath(),
                       nullptr);
      window.show();
      QRgb before_ref = 0, after_ref = 0;
      QTimer::singleShot(150, [&] { before_ref = window.grab().toImage().pixel(10, 10); });
      QTimer::singleShot(450, [&] { after_ref = window.grab().toImage().pixel(10, 10); });
      window.exec();
      QCOMPARE(qRgb(qRed(before_ref), qGreen(before_ref), qBlue(before_ref)),
               auto_refresh ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
      QCOMPARE(qRgb(qRed(after_ref), qGreen(after_ref), qBlue(after_ref)), qRgb(255, 255, 255));
      QCOMPARE(closer.texts, QStringList{"終了しました"});
    }
  }

  void CloseBoxIsRefusedDuringAPauseOnly() {
    Program program;
    Chain(program, {T("HLT", {{"S1", "400"}}), T("HLT", {{"S1", "1000"}})});
    VariableTable variables;
    DataStore data;
    PadRecords pads;
    KeyboardState keys;
    BoxCloser closer;
    RunWindow window(program, variables, data, pads, keys, true, QCoreApplication::applicationDirPath(), nullptr);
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
    Program program;
    Chain(program, {T("VAR", {{"S1", "n"}}), T("MOV", {{"S1", "n"}, {"S2", "-3"}}, "number")});
    VariableTable variables;
    DataStore data;
    PadRecords pads;
    KeyboardState keys;
    BoxCloser closer;
    RunWindow window(program, variables, data, pads, keys, true, QCoreApplication::applicationDirPath(), nullptr);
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
    QVERIFY(variables.GetVariableValue("n") != "-3");
    QCOMPARE(closer.texts, QStringList{"終了しました"});
  }

  void CloseBoxEndsTheRun() {
    Program program;
    QStringList tasks;
    for (int i = 0; i < 200; ++i) tasks << T("DLY", {{"S1", "10"}});
    Chain(program, tasks);
    VariableTable variables;
    DataStore data;
    PadRecords pads;
    KeyboardState keys;
    BoxCloser closer;
    RunWindow window(program, variables, data, pads, keys, true, QCoreApplication::applicationDirPath(), nullptr);
    window.show();
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(200, [&] { window.close(); });
    window.exec();
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(closer.texts, QStringList{"終了しました"});
  }
};

QTEST_MAIN(TestRunWindow)
#include "tst_run_window.moc"
