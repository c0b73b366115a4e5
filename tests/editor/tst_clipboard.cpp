#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QUndoStack>

#include "editor/main_window.h"
#include "editor/program_document.h"
#include "model/program_file.h"
#include "model/task_clipboard.h"
#include "program_builder.h"
#include "scripted_ui.h"

namespace {

const QString kNoSpace = QStringLiteral("タスクの空きスペースがありません");

// start → A → B → C → joint in slots 0..4, a column at left 20.
void StartABC(TaskTable& t) {
  Chain(t, {TaskText("VAR", {{"S1", "a"}}), TaskText("VAR", {{"S1", "b"}}), TaskText("VAR", {{"S1", "c"}})});
}

QByteArray Saved(const TaskTable& t) {
  QByteArray bytes;
  if (!SerializeProgram(t, bytes).ok()) return {};
  return bytes;
}

QRectF Box(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

// Whether any two used boxes of the table overlap, other than a joint under
// its own task.
bool BoxesOverlap(const TaskTable& t) {
  for (int i = 0; i < kSlotCount; ++i)
    for (int j = i + 1; j < kSlotCount; ++j) {
      if (t[i].Free() || t[j].Free() || t.Next(i) == j || t.Next(j) == i) continue;
      if (Box(t[i]).intersects(Box(t[j]))) return true;
    }
  return false;
}

}  // namespace

class ClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  // Copy A and B, paste: the link A → B comes along, B's link to C (which
  // stays behind) becomes a joint of B's own; the pasted tasks are the
  // selection; paste is one undo step.
  void pasteKeepsLinksInsideAndIsOneStep() {
    Program program;
    ProgramDocument document{program};
    TaskTable& t = program.tasks;
    StartABC(t);
    document.AnnounceReset();
    document.SelectSlots({0, 1, 2});  // the start task too: it is left out
    const QString text = document.CopyText();
    const QByteArray before = Saved(t);

    const Result<QList<int>> pasted = document.Paste(text, {400, 20});
    QVERIFY(pasted.ok());
    const QList<int>& s = *pasted;
    QCOMPARE(s, (QList<int>{5, 6, 7}));
    QCOMPARE(t[5].text, t[1].text);
    QCOMPARE(t[5].link, QStringLiteral("6"));
    QCOMPARE(t[6].text, t[2].text);
    QCOMPARE(t[6].link, QStringLiteral("7"));
    QVERIFY(t[7].IsJoint());
    QCOMPARE(QPointF(t[5].left, t[5].top), QPointF(400, 20));
    QCOMPARE(t[6].top - t[5].top, t[2].top - t[1].top);
    QCOMPARE(document.SelectedSlots(), s);
    QCOMPARE(t[0].link, QStringLiteral("1"));  // the original chain is as it was
    QCOMPARE(t[2].link, QStringLiteral("3"));
    QCOMPARE(document.undoStack().count(), 1);

    document.undoStack().undo();
    QCOMPARE(Saved(t), before);
    QVERIFY(document.SelectedSlots().isEmpty());
    document.undoStack().redo();
    QCOMPARE(t[6].link, QStringLiteral("7"));
  }

  // Pasting where boxes stand moves the group down until it lies on none;
  // duplicate pastes the selection just below itself.
  void pasteAndDuplicateLandOffOtherBoxes() {
    Program program;
    ProgramDocument document{program};
    TaskTable& t = program.tasks;
    StartABC(t);
    document.AnnounceReset();
    document.SelectSlots({1, 2});
    const QString text = document.CopyText();
    QVERIFY(document.Paste(text, {30, 30}).ok());
    QVERIFY(!BoxesOverlap(t));

    document.Select(3);
    const Result<QList<int>> twin = document.Duplicate();
    QVERIFY(twin.ok());
    QCOMPARE(t[twin->front()].text, t[3].text);
    QCOMPARE(t[twin->front()].left, t[3].left);
    QVERIFY(t[twin->front()].top > t[3].top + kBoxHeight);
    QVERIFY(!BoxesOverlap(t));
    QCOMPARE(document.undoStack().count(), 2);
  }

  // A paste that needs more free slots than there are, clipboard text that
  // is no tasks, and any paste while a run goes change nothing and make no
  // step.
  void refusedPasteChangesNothing() {
    Program program;
    ProgramDocument document{program};
    TaskTable& t = program.tasks;
    StartABC(t);
    document.AnnounceReset();
    document.SelectSlots({1, 2});  // three records with B's new joint
    const QString text = document.CopyText();
    for (int i = 5; t.FreeSlotCount() > 2; ++i) t[i].text = kNopText;
    document.AnnounceReset();
    const QByteArray before = Saved(t);

    const struct {
      const char* what;
      QString text;
      QString message;
    } rows[] = {
        {"two free slots for three", text, kNoSpace},
        {"plain text", QStringLiteral("こんにちは"), QStringLiteral("クリップボードにタスクがありません")},
        {"hand-edited link", QString(text).replace("\r\n1\r\n", "\r\nx\r\n"),
         QStringLiteral("クリップボードのタスクを読めません（3 行目）")},
    };
    for (const auto& row : rows) {
      const Result<QList<int>> pasted = document.Paste(row.text, {400, 20});
      QVERIFY2(!pasted.ok(), row.what);
      QCOMPARE(pasted.message(), row.message);
      QVERIFY2(Saved(t) == before, row.what);
      QVERIFY2(!document.undoStack().canUndo(), row.what);
    }

    t[509].text.clear();
    document.AnnounceReset();
    document.BeginRun();
    const Result<QList<int>> during_run = document.Paste(text, {400, 20});
    QVERIFY(!during_run.ok());
    QVERIFY(during_run.message().isEmpty());
    QVERIFY(!document.Cut().ok());
    QVERIFY(!document.Duplicate().ok());
    QVERIFY(document.CopyText().isEmpty());
    document.EndRun();
    QVERIFY(document.Paste(text, {400, 20}).ok());
  }

  // Cut of the middle of a chain: the text holds the tasks, the chain is
  // joined across the gap, and one undo puts everything back.
  void cutJoinsTheChainAndUndoes() {
    Program program;
    ProgramDocument document{program};
    TaskTable& t = program.tasks;
    StartABC(t);
    document.AnnounceReset();
    const QByteArray before = Saved(t);
    const TaskTable was = t;
    document.SelectSlots({1, 2});
    const Result<QString> cut = document.Cut();
    QVERIFY(cut.ok());
    QCOMPARE(*cut, ClipText(CopyTasks(was, {1, 2})));
    QVERIFY(t[1].Free() && t[2].Free());
    QCOMPARE(t[0].link, QStringLiteral("3"));
    QVERIFY(document.SelectedSlots().isEmpty());
    QCOMPARE(document.undoStack().count(), 1);
    document.undoStack().undo();
    QCOMPARE(Saved(t), before);

    // Only the start task selected: nothing to cut or copy.
    document.Select(0);
    QVERIFY(!document.Cut().ok());
    QVERIFY(document.CopyText().isEmpty());
    QCOMPARE(document.undoStack().index(), 0);
  }

  void selectChainsFollowsLinks() {
    Program program;
    ProgramDocument document{program};
    StartABC(program.tasks);
    document.AnnounceReset();
    document.Select(2);
    document.SelectChains();
    QCOMPARE(document.SelectedSlots(), (QList<int>{2, 3, 4}));
  }

  // Two main windows in one process: copy in one, paste in the other, by
  // the menu's keys; the clipboard holds the record text as plain text.
  void roundTripBetweenTwoWindows() {
    auto make = [](ScriptedUi*& ui) {
      auto owned = std::make_unique<ScriptedUi>();
      ui = owned.get();
      return std::make_unique<MainWindow>(std::move(owned));
    };
    ScriptedUi* ui_from = nullptr;
    ScriptedUi* ui_to = nullptr;
    auto from = make(ui_from);
    auto to = make(ui_to);
    for (const char* name : {"L2_Cut", "L2_Copy", "L2_Paste", "L2_Duplicate"}) QVERIFY(from->Action(name));
    QCOMPARE(from->Action("L2_Copy")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QCOMPARE(from->Action("L2_Paste")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(from->Action("L2_Cut")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(from->Action("L2_Duplicate")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    from->show();
    QVERIFY(QTest::qWaitForWindowExposed(from.get()));

    StartABC(from->program().tasks);
    from->document().AnnounceReset();
    from->document().SelectSlots({2, 3});
    from->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(from.get()));
    QTest::keyClick(from.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime);
    QVERIFY(mime->text().startsWith(QStringLiteral("----- ----- ----- 00000\r\n") + from->program().tasks[2].text));
    QVERIFY(ReadClipText(mime->text()).ok());

    to->show();
    QVERIFY(QTest::qWaitForWindowExposed(to.get()));
    to->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(to.get()));
    QTest::keyClick(to.get(), Qt::Key_V, Qt::ControlModifier);
    const TaskTable& got = to->program().tasks;
    const QList<int> pasted = to->document().SelectedSlots();
    QCOMPARE(pasted, (QList<int>{2, 3, 4}));
    QCOMPARE(got[2].text, from->program().tasks[2].text);
    QCOMPARE(got[3].text, from->program().tasks[3].text);
    QCOMPARE(got[2].link, QStringLiteral("3"));
    QCOMPARE(got[3].link, QStringLiteral("4"));
    QVERIFY(got[4].IsJoint());
    QVERIFY(!BoxesOverlap(got));
    QVERIFY(ui_to->prompts.boxes.empty());
    QCOMPARE(ui_to->beeps, 0);

    // Cut in the first window, as one step, and paste back there.
    from->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(from.get()));
    QTest::keyClick(from.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(from->program().tasks[1].link, QStringLiteral("4"));
    QCOMPARE(from->document().undoStack().count(), 1);
    from->Paste();
    QCOMPARE(from->document().undoStack().count(), 2);
    QCOMPARE(from->document().SelectedSlots().size(), 3);

    // Text from elsewhere: told, nothing pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("hello"));
    to->Paste();
    QCOMPARE(ui_to->Texts(), QStringList{QStringLiteral("クリップボードにタスクがありません")});
    QCOMPARE(to->document().undoStack().count(), 1);

    // Copy with nothing to copy: a beep, the clipboard as it was.
    to->document().Select(0);
    to->Copy();
    QCOMPARE(ui_to->beeps, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
  }
};

QTEST_MAIN(ClipboardTest)
#include "tst_clipboard.moc"
