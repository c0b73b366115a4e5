/*
 * Tests the editor's find and replace, from the matching rules up to the find bar on a shown main
 * window. The pure parts are checked as tables: what TaskFinder matches in one task text, in text
 * mode or in names-only mode, how NextMatch steps and wraps, which slots FindTasks returns, and
 * what DialogAccepts takes as a valid task text. The bar tests then drive the window's actions,
 * buttons and keys against tasks placed by Load, and check texts, selection, status line, marks,
 * beeps, messages and the undo stack. init builds a fresh window and scripted UI for every test,
 * and cleanup destroys it.
 */
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "dialogs/operand_reading.h"
#include "editor/find_bar.h"
#include "editor/find_replace.h"
#include "editor/main_window.h"
#include "editor/program_document.h"
#include "editor/task_field.h"
#include "editor/task_map.h"
#include "program_builder.h"
#include "scripted_ui.h"

namespace {

// The kind picks the template's wording for S2: with "variable" the text reads "MOV：変数 [ a ]
// の値を、変数 [ b ] と同じ値にする", as the marked row of findInText shows with both 変数 replaced.
QString Mov(const QString& name, const QString& value, const QString& kind = QStringLiteral("number")) {
  return TaskText("MOV", {{"S1", name}, {"S2", value}}, kind);
}
// The string is quoted, so a names-only search never matches inside it.
QString Msg(const QString& string) { return TaskText("MSG", {{"S1", '"' + string + '"'}}, "string"); }
QString Cmp(const QString& left, const QString& op, const QString& right, const QString& label) {
  return TaskText("CMP", {{"L", left}, {"OP", op}, {"R", right}, {"S2", label}});
}
QString Lbl(const QString& label) { return TaskText("LBL", {{"S1", label}}); }
QString Cal(const QString& left, const QString& op, const QString& right, const QString& result) {
  return TaskText("CAL", {{"L", left}, {"OP", op}, {"R", right}, {"S2", result}});
}

}  // namespace

class FindReplaceTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  // Edits made straight into this table do not notify the document or the views, which is why Load
  // and keysMoveTheSelection call AnnounceReset afterwards.
  TaskTable& tasks() { return window_->program().tasks; }
  ProgramDocument& document() { return window_->document(); }
  FindBar* bar() { return window_->findBar(); }

  // The start task, then `texts` from slot 1 in a column, and a joint.
  void Load(const QStringList& texts) {
    // texts[i] ends up in slot i + 1 and the joint follows the last one, so four texts put the
    // joint in slot 5.
    Chain(tasks(), texts);
    // Without this the document, the field and the find bar would keep working on the tasks from
    // before the change.
    document().AnnounceReset();
  }

  // As typed; key clicks carry Latin-1 only, so the text is put in whole.
  void Type(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    edit->insert(text);
  }

 private slots:
  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
    // Focus checks, key clicks and grab() need a real, exposed window.
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  // What a search finds in one task text, shown by replacing each match
  // with "＃".
  void findInText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("marked");

    // Each row gives the text with every match replaced by ＃; "cor" in "score" gives "s＃e".
    QTest::newRow("text, part of a name") << Mov("score", "12") << "cor" << false << Mov("s＃e", "12");
    QTest::newRow("text, letter case ignored") << Msg("Hello") << "hELLO" << false << Msg("＃");
    QTest::newRow("text, the template's wording") << Mov("a", "b", "variable") << "変数" << false
                                                  << QStringLiteral("MOV：＃ [ a ] の値を、＃ [ b ] と同じ値にする");
    QTest::newRow("text, the start task") << kStartText << "開始" << false << QStringLiteral("RUN：＃");
    QTest::newRow("text, no match") << Mov("a", "1") << "zz" << false << Mov("a", "1");
    // An empty term matches nothing, so the text comes back unchanged.
    QTest::newRow("text, empty term") << Mov("a", "1") << "" << false << Mov("a", "1");
    // Names-only mode matches whole names: "a" matches the variable a but not the a inside "abc".
    QTest::newRow("name, not inside a longer one")
        << Mov("a", "abc", "variable") << "a" << true << Mov("＃", "abc", "variable");
    QTest::newRow("name, not in a string") << Msg("a") << "a" << true << Msg("a");
    QTest::newRow("name, not in a number") << Mov("x", "12") << "12" << true << Mov("x", "12");
    QTest::newRow("name, both sides of an expression")
        << Cal("n", "＋", "n", "m") << "n" << true << Cal("＃", "＋", "＃", "m");
    QTest::newRow("name, a label of a branch")
        << Cmp("a", "＝", "1", "loop") << "loop" << true << Cmp("a", "＝", "1", "＃");
    QTest::newRow("name, a label") << Lbl("loop") << "loop" << true << Lbl("＃");
    QTest::newRow("name, a coordinate") << TaskText("DOT", {{"X", "x"}, {"Y", "y"}, {"S1", "0"}}) << "x" << true
                                        << TaskText("DOT", {{"X", "＃"}, {"Y", "y"}, {"S1", "0"}});
    // Names-only mode keeps letter case, while text mode ignores it (the "hELLO" row).
    QTest::newRow("name, letter case kept") << Mov("a", "1") << "A" << true << Mov("a", "1");
    QTest::newRow("name, the start task") << kStartText << "開始" << true << kStartText;
    // A text that does not follow the template yields no names at all.
    QTest::newRow("name, a hand-edited text")
        << QStringLiteral("MOV：変数 [ a ] ですか") << "a" << true << QStringLiteral("MOV：変数 [ a ] ですか");
  }
  void findInText() {
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(bool, names);
    QFETCH(QString, marked);
    const FindQuery query{term, names};
    TaskFinder finder;
    QCOMPARE(finder.Replace(text, query, QStringLiteral("＃")), marked);
    // Find must come back empty exactly when Replace marked nothing, which keeps the two in
    // agreement.
    QCOMPARE(finder.Find(text, query).isEmpty(), marked == text);
  }

  // Going from match to match in slot order, round past either end.
  void nextMatch_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("expected");
    // -1 stands for no current match, so forwards starts at the first match.
    QTest::newRow("from nothing") << -1 << false << 3;
    QTest::newRow("from a match") << 3 << false << 7;
    QTest::newRow("from between") << 5 << false << 7;
    // Stepping forward past 12 wraps round to 3.
    QTest::newRow("from the last, round") << 12 << false << 3;
    QTest::newRow("from beyond the last") << 20 << false << 3;
    QTest::newRow("back from nothing") << -1 << true << 12;
    QTest::newRow("back from the first, round") << 3 << true << 12;
    QTest::newRow("back from a match") << 12 << true << 7;
    QTest::newRow("back from between") << 8 << true << 7;
    // Slot 1 lies before the first match, so stepping back wraps to 12.
    QTest::newRow("back from before the first") << 1 << true << 12;
  }
  void nextMatch() {
    QFETCH(int, from);
    QFETCH(bool, backwards);
    QFETCH(int, expected);
    QCOMPARE(NextMatch({3, 7, 12}, from, backwards), expected);
    // An empty match list gives -1 whatever the starting point.
    QCOMPARE(NextMatch({}, from, backwards), -1);
  }

  // The tasks a search finds, across the table, lowest slot first.
  void findTasks() {
    TaskTable table;
    Chain(table, {Mov("a", "1"), Msg("a"), Mov("ab", "a", "variable"), Lbl("a")});
    TaskFinder finder;
    // In text mode all four match, the message included; in names-only mode the message's string
    // drops out.
    QCOMPARE(finder.FindTasks(table, {"a", false}), (QList<int>{1, 2, 3, 4}));
    // Slot 3 still matches because its S2 is the variable a; slot 4 matches through its label.
    QCOMPARE(finder.FindTasks(table, {"a", true}), (QList<int>{1, 3, 4}));
    // The joint's own text is searched too, so it turns up in slot 5.
    QCOMPARE(finder.FindTasks(table, {"ジョイント", false}), (QList<int>{5}));
    // "b" appears only inside the name "ab", which a names-only search skips.
    QCOMPARE(finder.FindTasks(table, {"b", true}), QList<int>{});
  }

  // What a replaced text must still be: what the instruction's dialog
  // could have written.
  void dialogAccepts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as the dialog writes it") << Mov("a", "12") << true;
    QTest::newRow("a name of eight letters") << Mov("abcdefgh", "1") << true;
    // Eight letters is the longest name the dialog accepts.
    QTest::newRow("a name of nine letters") << Mov("abcdefghi", "1") << false;
    QTest::newRow("an upper-case name") << Mov("A", "1") << false;
    QTest::newRow("an empty name") << Mov("", "1") << false;
    QTest::newRow("a name with a digit") << Mov("a1", "1") << false;
    QTest::newRow("a number of nine digits") << Mov("a", "123456789") << false;
    // 128 characters is the longest string accepted; the row below fails at 129.
    QTest::newRow("a string of 128") << Msg(QString(128, u'あ')) << true;
    QTest::newRow("a string of 129") << Msg(QString(129, u'あ')) << false;
    QTest::newRow("a string with a tab") << Msg("a\tb") << false;
    QTest::newRow("a string compared for equality") << Cmp("a", "＝", "\"x\"", "l") << true;
    // A string may be compared with ＝ but not with ＜.
    QTest::newRow("a string compared for order") << Cmp("a", "＜", "\"x\"", "l") << false;
    // DLY takes only a value from its list: 10 is accepted, 7 is not.
    QTest::newRow("an item the list lacks") << TaskText("DLY", {{"S1", "7"}}) << false;
    QTest::newRow("an item of the list") << TaskText("DLY", {{"S1", "10"}}) << true;
    QTest::newRow("an empty file name") << TaskText("MUS", {{"S1", ""}}) << false;
    QTest::newRow("a changed wording") << QStringLiteral("MOV：変数 [ a ] の値を、数値 [ 1 ] にする") << false;
    // The start task and the joint are never accepted, whatever their text.
    QTest::newRow("the start task") << kStartText << false;
    QTest::newRow("a joint") << kJointText << false;
  }
  void dialogAccepts() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(dialogs::DialogAccepts(text), accepted);
  }

  // すべて置換 through the bar: the tasks whose new text would not read as
  // their instruction are named and keep their texts, the others change,
  // and one undo puts every one back.
  void replaceAll_data() {
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("names");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("refused");

    const QStringList program{Mov("a", "1"), Msg("a"), Mov("abcdefgh", "a", "variable"), Cmp("a", "＝", "1", "b")};
    // Slot 3 would get the name "xybcdefgh", nine letters, so the whole task is refused and kept,
    // including its S2. Slots 1, 2 and 4 change, and the status reads "3 件を置換しました".
    QTest::newRow("text: a name grows too long")
        << program << "a" << false << "xy"
        << QStringList{Mov("xy", "1"), Msg("xy"), program[2], Cmp("xy", "＝", "1", "b")} << QList<int>{3};
    // Names-only mode leaves the message's string and the longer name alone, but renames a where
    // it is used as a variable value.
    QTest::newRow("name: renames the variable only")
        << program << "a" << true << "count"
        << QStringList{Mov("count", "1"), Msg("a"), Mov("abcdefgh", "count", "variable"), Cmp("count", "＝", "1", "b")}
        << QList<int>{};
    // Every match would get the upper-case name, so slots 1, 3 and 4 are all refused; nothing
    // changes and no undo step is pushed.
    QTest::newRow("name: an upper-case name is refused")
        << program << "a" << true << "Q" << program << QList<int>{1, 3, 4};
    // Slots 1 and 3 contain 変数 in their wording; swapping it for 値 leaves texts the dialog could
    // not have written.
    QTest::newRow("text: the wording cannot change")
        << program << "変数" << false << "値" << program << QList<int>{1, 3};
  }
  void replaceAll() {
    QFETCH(QStringList, texts);
    QFETCH(QString, term);
    QFETCH(bool, names);
    QFETCH(QString, replacement);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, refused);
    Load(texts);
    QUndoStack& undo = document().undoStack();
    // The count is taken after Load, so only what the replace itself pushes is compared below.
    const int steps = undo.count();

    window_->Action("L2_Replace")->trigger();
    QVERIFY(bar()->ReplaceShown());
    // The mode is set before typing, so the first search already runs in the right mode.
    bar()->namesOption()->setChecked(names);
    Type(bar()->findEdit(), term);
    Type(bar()->replaceEdit(), replacement);
    bar()->findChild<QPushButton*>("ReplaceAll")->click();

    int changed = 0;
    for (int i = 0; i < texts.size(); ++i) {
      QCOMPARE(tasks()[i + 1].text, after[i]);
      // A task counts as changed only if its text differs afterwards; refused tasks keep their old
      // text and do not count.
      changed += after[i] != texts[i];
    }
    QCOMPARE(bar()->StatusText(), QStringLiteral("%1 件を置換しました").arg(changed));
    if (refused.isEmpty()) {
      QVERIFY(ui_->prompts.boxes.empty());
    } else {
      QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
      // The first line is the message's heading; each line after it names one refused task, in
      // slot order.
      QStringList lines = ui_->prompts.boxes[0].text.split(QStringLiteral("\r\n"));
      lines.removeFirst();
      QStringList named;
      // slot - 1 indexes texts, because slot 1 holds texts[0].
      for (int slot : refused) named << TaskLine(slot, texts[slot - 1]);
      QCOMPARE(lines, named);
    }
    // When nothing changed, no undo step may be pushed.
    if (changed == 0) {
      QCOMPARE(undo.count(), steps);
      return;
    }
    // Every change goes into one undo step named 置換, so one undo restores all texts.
    QCOMPARE(undo.count(), steps + 1);
    QCOMPARE(undo.undoText(), QStringLiteral("置換"));
    window_->Action("L2_Undo")->trigger();
    for (int i = 0; i < texts.size(); ++i) QCOMPARE(tasks()[i + 1].text, texts[i]);
  }

  // 置換 replaces in the selected match and goes on to the next; a
  // replacement that would break the task names it and leaves it.
  void replaceOne() {
    // Slot 2 has no match. In slot 3, "zz" would turn "abcdefgh" into nine letters, so that
    // replacement is refused.
    Load({Mov("a", "1"), Mov("b", "2"), Mov("abcdefgh", "3")});
    window_->Action("L2_Replace")->trigger();
    Type(bar()->findEdit(), "a");
    Type(bar()->replaceEdit(), "zz");
    auto* replace = bar()->findChild<QPushButton*>("ReplaceOne");
    replace->click();  // nothing selected: it finds the first match
    // The first click only selects the first match; the text is untouched until the next click.
    QCOMPARE(document().Selected(), 1);
    QCOMPARE(tasks()[1].text, Mov("a", "1"));
    // The second click replaces in slot 1, then skips slot 2 and selects slot 3.
    replace->click();
    QCOMPARE(tasks()[1].text, Mov("zz", "1"));
    QCOMPARE(document().Selected(), 3);
    replace->click();
    QCOMPARE(tasks()[3].text, Mov("abcdefgh", "3"));
    // The refused replacement shows exactly one message, ending with the line that names the task.
    QCOMPARE(ui_->Texts().size(), 1);
    QVERIFY(ui_->Texts()[0].endsWith(TaskLine(3, Mov("abcdefgh", "3"))));
    // The top undo step is still the replacement made in slot 1.
    QCOMPARE(document().undoStack().undoText(), QStringLiteral("置換"));
  }

  // Ctrl+F opens the bar; F3 and Shift+F3 select each match in turn, round
  // past the end, and bring a box that lies out of view into it. The field
  // and the map mark every match. Esc closes the bar and F3 opens the task
  // map again.
  void keysMoveTheSelection() {
    Load({Mov("a", "1"), Msg("x"), Mov("b", "a", "variable"), Lbl("z")});
    // The box is moved out of view so the F3 step must scroll it in; that is checked when slot 3
    // gets selected.
    tasks()[3].left = 3000;  // far to the right of the view
    tasks()[3].top = 2000;
    document().AnnounceReset();
    window_->OpenTaskMap();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));

    // Orange 255,150,0 is the match colour; scanning the whole map image tells whether any mark
    // was drawn.
    auto orange_on_map = [this] {
      const QImage map = window_->taskMap()->surface().toImage();
      for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
          if (map.pixelColor(x, y) == QColor(255, 150, 0)) return true;
      return false;
    };
    QVERIFY(!orange_on_map());
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar()->IsOpen());
    QCOMPARE(bar()->StatusText(), QString());
    QVERIFY(bar()->isVisible());
    QVERIFY(bar()->findEdit()->hasFocus());
    QVERIFY(!bar()->ReplaceShown());
    QTest::keyClicks(bar()->findEdit(), "a");
    // In text mode "a" matches slots 1 and 3; neither the message "x" nor the label "z" contains
    // it.
    QCOMPARE(bar()->Matches(), (QList<int>{1, 3}));
    // Ctrl+H in the find field shows the replace row; Ctrl+F takes it away.
    QTest::keyClick(bar()->findEdit(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar()->ReplaceShown());
    QCOMPARE(bar()->findEdit()->text(), QStringLiteral("a"));
    QTest::keyClick(bar()->findEdit(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!bar()->ReplaceShown());
    QCOMPARE(bar()->StatusText(), QStringLiteral("2 件"));
    QVERIFY(window_->field()->is_found(1) && window_->field()->is_found(3) && !window_->field()->is_found(2));
    // The outline inside the box's left edge: on a match, not on the others.
    const QImage drawn = window_->field()->grab().toImage();
    // Samples 2 pixels inside the box's left edge, at half its height, where the match outline
    // runs.
    auto edge = [&](int slot) {
      return drawn.pixelColor(int(tasks()[slot].left) + 2, int(tasks()[slot].top) + kBoxHeight / 2);
    };
    QCOMPARE(edge(1), QColor(255, 150, 0));
    QVERIFY(edge(2) != QColor(255, 150, 0));
    QVERIFY(window_->taskMap()->is_found(3));
    QVERIFY(orange_on_map());
    // While the bar is open F3 is the bar's.
    window_->taskMap()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window_->taskMap());

    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(document().SelectedSlots(), QList<int>{1});
    // 2 件中 1 件目 means the first of two matches.
    QCOMPARE(bar()->StatusText(), QStringLiteral("2 件中 1 件目"));
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(document().SelectedSlots(), QList<int>{3});
    const TaskRecord& far = tasks()[3];
    QVERIFY(QRectF(window_->field()->rect()).contains(QRectF(far.left, far.top, kBoxWidth, kBoxHeight)));
    // Going past the last match wraps round to slot 1, and the status says so.
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QCOMPARE(document().SelectedSlots(), QList<int>{1});
    QVERIFY(bar()->StatusText().contains(QStringLiteral("先頭に戻りました")));
    QTest::keyClick(window_.get(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(document().SelectedSlots(), QList<int>{3});
    // Enter in the field finds the next one too.
    QTest::keyClick(bar()->findEdit(), Qt::Key_Return);
    QCOMPARE(document().SelectedSlots(), QList<int>{1});

    // An edit that makes a task match marks it at once.
    document().SetText(4, Lbl("a"));
    QCOMPARE(bar()->Matches(), (QList<int>{1, 3, 4}));

    QVERIFY(!window_->taskMap());

    QTest::keyClick(bar()->findEdit(), Qt::Key_Escape);
    QVERIFY(!bar()->IsOpen());
    QVERIFY(!window_->field()->is_found(1));
    // With the bar closed, F3 reopens the task map and leaves the selection alone.
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QVERIFY(window_->taskMap() && window_->taskMap()->isVisible());
    QCOMPARE(document().SelectedSlots(), QList<int>{1});
    // Shift+F3 opens the bar again with the same search and goes on; the
    // marks are drawn again.
    QSignalSpy marks(bar(), &FindBar::marksChanged);
    QTest::keyClick(window_.get(), Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(bar()->IsOpen());
    QVERIFY(!marks.isEmpty());
    // Stepping back from slot 1 wraps round to the last match, the newly matching slot 4.
    QCOMPARE(document().SelectedSlots(), QList<int>{4});
  }

  // While a run goes nothing is marked and every command is refused with
  // a beep; the marks come back when it ends.
  void refusedDuringRun() {
    Load({Mov("a", "1"), Mov("b", "2")});
    window_->Action("L2_Replace")->trigger();
    Type(bar()->findEdit(), "a");
    Type(bar()->replaceEdit(), "c");
    QVERIFY(window_->field()->is_found(1));
    // Starting a run removes the marks from the field.
    document().BeginRun();
    QVERIFY(!window_->field()->is_found(1));
    const int beeps = ui_->beeps;
    for (const char* name : {"L2_Find", "L2_FindNext", "L2_FindPrevious", "L2_Replace"})
      window_->Action(name)->trigger();
    bar()->findChild<QPushButton*>("ReplaceOne")->click();
    bar()->findChild<QPushButton*>("ReplaceAll")->click();
    // Four actions and two buttons give exactly six beeps.
    QCOMPARE(ui_->beeps, beeps + 6);
    document().EndRun();
    QCOMPARE(tasks()[1].text, Mov("a", "1"));
    // No undo steps shows that neither replace button changed anything during the run.
    QVERIFY(document().undoStack().count() == 0);
    QVERIFY(window_->field()->is_found(1));
  }

  // Nothing found: a beep and 見つかりません, the selection stays.
  void notFound() {
    Load({Mov("a", "1")});
    document().Select(1);
    window_->Action("L2_Find")->trigger();
    Type(bar()->findEdit(), "nothing");
    QCOMPARE(bar()->StatusText(), QStringLiteral("見つかりません"));
    const int beeps = ui_->beeps;
    window_->Action("L2_FindNext")->trigger();
    // A failed search beeps once and keeps slot 1 selected.
    QCOMPARE(ui_->beeps, beeps + 1);
    QCOMPARE(document().SelectedSlots(), QList<int>{1});
  }
};

QTEST_MAIN(FindReplaceTest)
#include "tst_find_replace.moc"
