// The instruction dialogs, driven as a user drives them: typing, option and
// list choices, the tab strip, OK and Cancel.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>
#include <string_view>

#include "dialogs/dialog_table.h"
#include "dialogs/feedback.h"
#include "dialogs/instruction_dialog.h"
#include "dialogs/open_dialog.h"
#include "dialogs/operand_reading.h"
#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "model/task_table.h"
#include "platform/fonts.h"

using namespace dialogs;

namespace {

// Builds the object names the dialogs give their controls, a base name and a frame index, so
// Indexed("Combo", 3) gives "Combo(3)"; Fixture::Control and the comparisons in
// fillsFromTheTaskText find controls only through these names.
QString Indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(name).arg(i); }

// Key strokes for each character; those outside ASCII come as the text of a
// key the keyboard has no code for (a surrogate pair as one key).
void TypeKeys(QWidget* widget, const QString& keys) {
  // The index walks UTF-16 units and is moved on by hand below, so a surrogate pair is consumed in
  // one pass.
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const QChar c = keys[i];
    // An ASCII character goes through keyClick with a char, which QTest turns into a key code plus
    // its text, as a real keyboard would send it.
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, char(c.unicode()));
      continue;
    }
    // A high surrogate with a unit after it is sent together with that unit as one key, so "😀"
    // makes one event and, in filtersTypedKeys, one beep; a high surrogate at the very end goes
    // alone.
    const qsizetype length = c.isHighSurrogate() && i + 1 < keys.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, keys.mid(i, length), Qt::NoModifier);
    // Skips the low surrogate just sent; for a single unit the length is 1 and nothing is skipped.
    i += length - 1;
  }
}

// The ways text reaches a field other than a key: an input method's commit,
// a paste of the clipboard (Ctrl+V), a drop.
void Deliver(const QString& way, QLineEdit* edit, const QString& text) {
  // The way names match the rows of refusesOnEveryWay_data; any other name, such as an empty one,
  // falls through to key strokes.
  if (way == "input method") {
    // A commit with no preedit string puts the whole text in at the cursor in one event, so the
    // field must judge it as a whole, unlike TypeKeys.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
  } else if (way == "paste") {
    // Goes through the real clipboard, which DialogsTest::init clears before each test function so
    // one test's text cannot reach the next.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  } else if (way == "drop") {
    QMimeData mime;
    mime.setText(text);
    // Two pixels in from the right edge puts the drop past the end of the text, so a taken drop
    // appends; the expected texts in refusesOnEveryWay (before + arriving) rely on that.
    const QPoint at(edit->width() - 2, 2);  // after the text
    // A line edit takes a drop only after it has accepted the enter and move events for that
    // position, so all three are sent in this order.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
  } else {
    TypeKeys(edit, text);
  }
}

// What the dialogs beep and show, recorded for every test of this file.
class RecordingFeedback : public Feedback {
 public:
  // Counts over the whole run: DialogsTest::init resets both before each test function, and some
  // tests reset beeps midway to count one step alone.
  int beeps = 0;
  QStringList messages;
  // Counting here in place of a real beep or message box lets tests check what was refused without
  // a modal box stopping the run.
  void Beep() override { ++beeps; }
  void ShowMessage(QWidget*, const QString& text) override { messages << text; }
};
// One instance at namespace scope, handed to every Fixture and to OpenInstructionDialog and
// aliased by DialogsTest's members, so it lives longer than every dialog that refers to it.
RecordingFeedback recorded;

// One dialog on screen for the task in slot 2 of a table: OK writes the
// composed text there, as the editor does.
class Fixture {
 public:
  // Dialogs with file lists show the given folder; tests that choose files pass the test's
  // temporary folder, the others take the system temporary folder.
  explicit Fixture(const QString& mnemonic, const QString& folder = QDir::tempPath()) {
    // Slot 2 starts as kNopText so a test can tell whether OK wrote anything: the slot still
    // holding kNopText means no accepted dialog.
    table.Select(2);
    table[2].text = kNopText;
    // FindDialog's result is dereferenced unchecked, so the mnemonic must be one of the dialog
    // table's.
    dialog = std::make_unique<InstructionDialog>(*FindDialog(mnemonic), folder, recorded);
    // OK reaches the table only through this connection: accepted copies the preview into slot 2,
    // while Cancel, Escape or closing leave the slot alone.
    QObject::connect(dialog.get(), &QDialog::accepted, [this] { table[2].text = dialog->Preview(); });
    dialog->show();
    // Waiting for the window to be exposed lets later mouse clicks and focus changes land on a
    // shown dialog.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
  }

  template <class T>
  T* Control(const char* name, int i) {
    // Finds a control by its indexed name; a missing one ends the whole run through qFatal, since
    // callers dereference the pointer at once.
    T* widget = dialog->findChild<T*>(Indexed(name, i));
    if (!widget) qFatal("no control %s(%d)", name, i);
    return widget;
  }
  OperandEdit* Text(int i) { return Control<OperandEdit>("Text", i); }
  QRadioButton* Option(int i, Kind kind) {
    // Indexed by int(kind), so the order here must follow the Kind values Variable, Number,
    // String, as the option names in fillsFromTheTaskText also assume.
    const char* names[] = {"OptionVAR", "OptionNUM", "OptionSTR"};
    return Control<QRadioButton>(names[int(kind)], i);
  }
  // Null for a dialog without a tab strip; only BIN's tests call it.
  QTabBar* Tabs() { return dialog->findChild<QTabBar*>("TabStrip1"); }
  // The words under the frames that say why something was refused.
  QString Refusal() { return dialog->findChild<QLabel*>("RefusalLabel")->text(); }

  // Focus goes to the field first, as a user's click would give it, before the keys are sent to
  // it.
  void Type(int i, const QString& keys) {
    Text(i)->setFocus();
    TypeKeys(Text(i), keys);
  }
  // A real mouse click, so the dialog runs the same handlers as for a user, including emptying the
  // field when the kind changes.
  void ChooseKind(int i, Kind kind) { QTest::mouseClick(Option(i, kind), Qt::LeftButton); }
  // Sets the index by program, not by the popup; an item the list lacks fails the test function
  // through QVERIFY2 and returns from this helper.
  void ChooseItem(int i, const QString& item) {
    QComboBox* combo = Control<QComboBox>("Combo", i);
    const int index = combo->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    combo->setCurrentIndex(index);
  }
  // Clicks the centre of the one item named exactly so, in the list's viewport, as a user would;
  // no match or a duplicate fails the check.
  void ChooseFile(int i, const QString& name) {
    QListWidget* list = Control<QListWidget>("File", i);
    const auto items = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(items.size() == 1, qPrintable(name));
    const QRect rect = list->visualItemRect(items.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Clicks the centre of the tab's rectangle, so the tab strip emits its change as for a user.
  void ClickTab(int tab) { QTest::mouseClick(Tabs(), Qt::LeftButton, {}, Tabs()->tabRect(tab).center()); }
  // A mouse click on OK runs the dialog's checks: empty fields, conditions and file names.
  void ClickOK() { QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton); }

  // The dialog is declared after the table, so it is destroyed first; the accepted handler
  // captures this and writes the table, so it must not outlive it.
  TaskTable table;
  std::unique_ptr<InstructionDialog> dialog;
};

// Kind names as the scripts of the cases write them.
Kind KindOf(const QString& name) {
  // Every name other than "number" and "string", "variable" included, gives the variable kind.
  return name == "number" ? Kind::Number : name == "string" ? Kind::String : Kind::Variable;
}

// Plays a script of user steps: "T0=ab" types into Text(0), "K2=string"
// chooses a kind option, "C1=÷" a list item, "F0=a.bmp" a file, "TAB=1" a
// tab.
void Play(Fixture& f, const QStringList& script) {
  for (const QString& step : script) {
    // Splits at the first '=' only, so the value keeps any later '='; what.mid(1) of "T0" is 0,
    // and for "TAB" it is unused.
    const QString what = step.section('=', 0, 0), value = step.section('=', 1);
    const int i = what.mid(1).toInt();
    // "TAB" is tested before the 'T' prefix, since it also starts with T and would otherwise be
    // typed as text.
    if (what == "TAB")
      f.ClickTab(value.toInt());
    else if (what.startsWith('T'))
      f.Type(i, value);
    else if (what.startsWith('K'))
      f.ChooseKind(i, KindOf(value));
    else if (what.startsWith('C'))
      f.ChooseItem(i, value);
    else if (what.startsWith('F'))
      f.ChooseFile(i, value);
    else
      qFatal("bad step %s", qPrintable(step));
  }
}

}  // namespace

// Qt Test runs the private slots in order, initTestCase once first and init before each test
// function and each data row.
class DialogsTest : public QObject {
  Q_OBJECT

  int& beeps_ = recorded.beeps;
  // These references alias the shared recorder's fields, so tests read the counts of every dialog,
  // including those OpenInstructionDialog makes.
  QStringList& messages_ = recorded.messages;
  // Removed with its files when the test object goes; it holds the files made in initTestCase and
  // is the folder the file lists show.
  QTemporaryDir folder_;

  // Opening for writing creates the file empty; its content is never read here.
  void MakeFile(const QString& name) {
    QFile file(folder_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

 private slots:
  void initTestCase() {
    InstallFontSubstitution();
    // The names are chosen for the cases below: "[" and a quote for names OK refuses, two .bmp
    // names differing in case for the sort order, three .wav files, a .tvr and a .txt;
    // listsTheFolder counts them.
    for (const char* name : {"b.wav", "a[1].wav", "c\".wav", "zeta.bmp", "Alpha.bmp", "prog.tvr", "data.txt"})
      MakeFile(name);
  }
  void init() {
    beeps_ = 0;
    messages_.clear();
    // Clearing the clipboard keeps a previous test's paste from being offered to the next.
    QGuiApplication::clipboard()->clear();
  }

  // Every instruction of the catalogue has its dialog: it opens with the
  // catalogue's caption and shows a composed preview at once; dialogs that
  // need no input write their text on OK, the others beep and keep the task.
  void walksTheTable() {
    // Dialogs that compose a full text with no input, and the text OK writes for each with its
    // defaults, such as the 0 ms wait for DLY and the first row for RES.
    const QMap<QString, QString> written_at_once = {
        {"NOP", "NOP：何もしない"},
        {"DLY", "DLY：行間ウェイトを [ 0 ] ミリ秒に変更する"},
        {"RET", "RET：関数から脱出する"},
        {"END", "END：プログラムを終了する"},
        {"RES", "RES：次からはデータ保管庫の [ 1 ] 段目より順に取得する"},
        {"CLS", "CLS：画面を全消去する"},
        {"REF", "REF：画面を更新する"},
        {"BEP", "BEP：ビープ音を鳴らす"},
    };
    // DialogTable and Catalogue are compared index by index below, so they must have the same size
    // and the same order of mnemonics.
    QCOMPARE(DialogTable().size(), Catalogue().size());
    for (size_t n = 0; n < Catalogue().size(); ++n) {
      const InstructionInfo& info = Catalogue()[n];
      QCOMPARE(DialogTable()[n].mnemonic, info.mnemonic);
      // A fresh fixture per instruction; the previous one's dialog is destroyed at the end of each
      // pass.
      Fixture f(info.mnemonic, folder_.path());
      QCOMPARE(f.dialog->objectName(), info.dialog);
      QCOMPARE(f.dialog->windowTitle(), info.caption);
      // Every preview begins with the mnemonic and the full-width colon, even before any input.
      QVERIFY2(f.dialog->Preview().startsWith(info.mnemonic + "："), qPrintable(info.mnemonic));
      // No '{' left means each field of the template was replaced, if only by empty text.
      QVERIFY2(!f.dialog->Preview().contains('{'), qPrintable(f.dialog->Preview()));

      beeps_ = 0;
      // Another text in the slot makes a write visible; kNopText would hide NOP's.
      f.table[2].text = "MOV：old";
      f.ClickOK();
      // Either the text was written and the dialog hidden, or the slot is unchanged, the dialog
      // still shown, and exactly one beep was heard for the empty field.
      if (written_at_once.contains(info.mnemonic)) {
        QCOMPARE(f.table[2].text, written_at_once[info.mnemonic]);
        QVERIFY(f.dialog->isHidden());
      } else {
        QCOMPARE(f.table[2].text, QStringLiteral("MOV：old"));
        QVERIFY2(f.dialog->isVisible() && beeps_ == 1, qPrintable(info.mnemonic));
      }
    }
  }

  // Every kind a template choice can meet has its template, and every frame
  // fills a field of the instruction's templates.
  void tableMatchesTheTemplates() {
    // Checks the static tables against each other, without a dialog.
    for (const DialogSpec& spec : DialogTable()) {
      const InstructionInfo* info = FindInstruction(spec.mnemonic);
      QVERIFY(info);
      // Each frame must fill a field named {field} in the instruction's first template.
      for (const FrameSpec& frame : spec.frames)
        QVERIFY2(info->templates.front().pattern.contains('{' + frame.field + '}'),
                 qPrintable(spec.mnemonic + " " + frame.field));
      // A dialog that never chooses between templates has exactly one.
      if (spec.choice == TemplateChoice::Single) {
        QCOMPARE(info->templates.size(), size_t(1));
        continue;
      }
      // choice_frame is the frame whose kind picks the template.
      const FrameSpec& chooser = spec.frames[size_t(spec.choice_frame)];
      for (Kind kind : {Kind::Variable, Kind::Number, Kind::String}) {
        if (!Offers(chooser.kinds, kind)) continue;
        // ByKind looks for a variant named after the kind, so a Number choice finds
        // KindName(Number); any other choice looks for "write-" plus the kind name; only kinds the
        // frame offers need a template.
        const QString variant = spec.choice == TemplateChoice::ByKind ? KindName(kind) : "write-" + KindName(kind);
        QVERIFY2(FindTemplate(spec.mnemonic, variant), qPrintable(spec.mnemonic + " " + variant));
      }
    }
  }

  void opensWithDefaults() {
    Fixture mov("MOV");
    // An empty field composes as "[  ]", two blanks between the brackets.
    QCOMPARE(mov.dialog->Preview(), QStringLiteral("MOV：変数 [  ] の値を、変数 [  ] と同じ値にする"));
    QVERIFY(mov.Option(1, Kind::Variable)->isChecked());
    QVERIFY(mov.Option(1, Kind::String)->isEnabled());
    // Frame 0 of MOV is the variable being set, so its number option is disabled while frame 1
    // offers all three kinds.
    QVERIFY(!mov.Option(0, Kind::Number)->isEnabled());

    Fixture lbl("LBL");  // a name field: no option enabled, the variable kind chosen
    for (Kind kind : {Kind::Variable, Kind::Number, Kind::String}) QVERIFY(!lbl.Option(0, kind)->isEnabled());
    QVERIFY(lbl.Option(0, Kind::Variable)->isChecked());

    Fixture key("KEY");
    QCOMPARE(key.dialog->Preview(), QStringLiteral("KEY：変数 [  ] にキーボードの [ 0x41 : A ] の押下状態を格納する"));
    Fixture inc("INC");
    QCOMPARE(inc.Control<QComboBox>("Combo", 1)->currentText(), QStringLiteral("0"));
    // 2001 entries, including 0 as the default and -1000, which composesTheChosenTemplate chooses.
    QCOMPARE(inc.Control<QComboBox>("Combo", 1)->count(), 2001);
  }

  // Each row gives a dialog, a script of Play steps and the text expected both as preview and,
  // after OK, in slot 2.
  void composesTheChosenTemplate_data() {
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("written");
    // The quote that a string operand is wrapped in when composed.
    const QString q = "\"";
    QTest::newRow("MOV variable") << "MOV" << QStringList{"T0=a", "T1=b"}
                                  << "MOV：変数 [ a ] の値を、変数 [ b ] と同じ値にする";
    // Choosing the number kind in frame 1 switches the template to a different wording, not only
    // the operand.
    QTest::newRow("MOV number") << "MOV" << QStringList{"T0=a", "K1=number", "T1=12"}
                                << "MOV：変数 [ a ] の値を、数値 [ 12 ] に変更する";
    QTest::newRow("MOV string") << "MOV" << QStringList{"T0=a", "K1=string", "T1=xy"}
                                << "MOV：変数 [ a ] の値を、文字列 [ " + q + "xy" + q + " ] に変更する";
    QTest::newRow("CAT variable") << "CAT" << QStringList{"T0=s", "T1=t"}
                                  << "CAT：変数 [ s ] に、変数 [ t ] の文字列を追加する";
    QTest::newRow("CAT string") << "CAT" << QStringList{"T0=s", "K1=string", "T1=Go Go"}
                                << "CAT：変数 [ s ] に、文字列 [ " + q + "Go Go" + q + " ] を追加する";
    QTest::newRow("DAT variable") << "DAT" << QStringList{"T0=v"} << "DAT：データ保管庫に変数 [ v ] の値を登録する";
    QTest::newRow("DAT number") << "DAT" << QStringList{"K0=number", "T0=42"}
                                << "DAT：データ保管庫に数値 [ 42 ] を登録する";
    QTest::newRow("DAT string") << "DAT" << QStringList{"K0=string", "T0=42"}
                                << "DAT：データ保管庫に文字列 [ " + q + "42" + q + " ] を登録する";
    QTest::newRow("MSG variable") << "MSG" << QStringList{"T0=m"} << "MSG：変数 [ m ] の値をメッセージ表示する";
    QTest::newRow("MSG number") << "MSG" << QStringList{"K0=number", "T0=007"}
                                << "MSG：数値 [ 007 ] をメッセージ表示する";
    QTest::newRow("MSG string") << "MSG" << QStringList{"K0=string", "T0=やあ (1, 2)"}
                                << "MSG：文字列 [ " + q + "やあ (1, 2)" + q + " ] をメッセージ表示する";
    // C3 and C4 choose the font size and colour; the rows after it show their defaults 8 and 黒色.
    QTest::newRow("POS string") << "POS" << QStringList{"K0=number", "T0=10", "K1=number", "T1=20",
                                                        "K2=string", "T2=hi", "C3=12",     "C4=白色"}
                                << "POS：座標 ( 10 , 20 ) に文字列 [ " + q + "hi" + q +
                                       " ] をフォントサイズが [ 12 ] の大きさで [ 白色 ] の文字で表示する";
    QTest::newRow("POS variable")
        << "POS" << QStringList{"T0=x", "T1=y", "T2=v"}
        << "POS：座標 ( x , y ) に変数 [ v ] の値をフォントサイズが [ 8 ] の大きさで [ 黒色 ] の文字で表示する";
    QTest::newRow("POS number")
        << "POS" << QStringList{"T0=x", "T1=y", "K2=number", "T2=5"}
        << "POS：座標 ( x , y ) に数値 [ 5 ] をフォントサイズが [ 8 ] の大きさで [ 黒色 ] の文字で表示する";
    QTest::newRow("BIN read") << "BIN" << QStringList{"F0=data.txt", "K1=number", "T1=3", "T2=v"}
                              << "BIN：ファイル [ data.txt ] の [ 3 ] バイト目の値を変数 [ v ] で受け取る";
    // The tab is chosen after the file, since switching tabs empties the address and value but
    // keeps the file, as binTabs shows.
    QTest::newRow("BIN write variable") << "BIN" << QStringList{"F0=data.txt", "TAB=1", "T1=p", "T2=v"}
                                        << "BIN：ファイル [ data.txt ] の [ p ] バイト目に変数 [ v ] の値を書き込む";
    QTest::newRow("BIN write number") << "BIN" << QStringList{"F0=data.txt", "TAB=1", "T1=p", "K2=number", "T2=255"}
                                      << "BIN：ファイル [ data.txt ] の [ p ] バイト目に数値 [ 255 ] を書き込む";
    // The operator item joins the two operands with no blank, giving "a÷4".
    QTest::newRow("CAL join") << "CAL" << QStringList{"T0=a", "C1=÷", "K2=number", "T2=4", "T3=b"}
                              << "CAL：与式の [ a÷4 ] を計算し、その計算結果を変数 [ b ] に格納する";
    QTest::newRow("CAL numbers") << "CAL" << QStringList{"K0=number", "T0=7", "C1=－", "K2=number", "T2=3", "T3=r"}
                                 << "CAL：与式の [ 7－3 ] を計算し、その計算結果を変数 [ r ] に格納する";
    // No C1 step, so the operator list's default, ＝, is composed.
    QTest::newRow("CMP string") << "CMP" << QStringList{"T0=s", "K2=string", "T2=ab", "T3=next"}
                                << "CMP：[ s＝" + q + "ab" + q +
                                       " ] の条件を満たしたら、次はラベル [ next ] から処理を続ける";
    QTest::newRow("CMP number") << "CMP" << QStringList{"T0=s", "C1=≧", "K2=number", "T2=10", "T3=top"}
                                << "CMP：[ s≧10 ] の条件を満たしたら、次はラベル [ top ] から処理を続ける";
    // Frames 1 and 2 compose as one operand with the index in parentheses, "b(i)".
    QTest::newRow("DIM variable") << "DIM" << QStringList{"T0=c", "T1=b", "T2=i"}
                                  << "DIM：変数 [ c ] と、変数 [ b(i) ] の値を入れ替える";
    QTest::newRow("DIM number") << "DIM" << QStringList{"T0=a", "T1=b", "K2=number", "T2=3"}
                                << "DIM：変数 [ a ] と、変数 [ b(3) ] の値を入れ替える";
    QTest::newRow("INC default amount") << "INC" << QStringList{"T0=a"} << "INC：変数 [ a ] の値を [ 0 ] ほど増やす";
    QTest::newRow("INC negative") << "INC" << QStringList{"T0=a", "C1=-1000"}
                                  << "INC：変数 [ a ] の値を [ -1000 ] ほど増やす";
    QTest::newRow("INS") << "INS" << QStringList{"T0=s", "T1=ね こ(A)", "T2=p"}
                         << "INS：変数 [ s ] から文字列 [ " + q + "ね こ(A)" + q +
                                " ] を検索し、発見した場所を変数 [ p ] に代入する";
    QTest::newRow("MID") << "MID" << QStringList{"T0=s", "K1=number", "T1=2", "T2=c"}
                         << "MID：変数 [ s ] の文字列の左から [ 2 ] 番目の１文字を変数 [ c ] に格納する";
    QTest::newRow("HLT number") << "HLT" << QStringList{"K0=number", "T0=500"} << "HLT：[ 500 ] ミリ秒停止する";
    // "Loop" is typed but the name field folds it to lower case, so the text holds "loop".
    QTest::newRow("LBL") << "LBL" << QStringList{"T0=Loop"} << "LBL：ラベル [ loop ]";
    QTest::newRow("FUN") << "FUN" << QStringList{"T0=draw"} << "FUN：自作関数 [ draw ] の開始";
    QTest::newRow("KEY space") << "KEY" << QStringList{"T0=k", "C1=0x20 : スペース"}
                               << "KEY：変数 [ k ] にキーボードの [ 0x20 : スペース ] の押下状態を格納する";
    QTest::newRow("JOY") << "JOY" << QStringList{"T0=j", "C1=2", "C2=ボタン03"}
                         << "JOY：変数 [ j ] にプレイヤー [ 2 ] のゲームパッドの [ ボタン03 ] の押下状態を格納する";
    QTest::newRow("DOT") << "DOT" << QStringList{"K0=number", "T0=10", "K1=number", "T1=20", "T2=a"}
                         << "DOT：座標 ( 10 , 20 ) に、カラーコードが [ a ] の点を描画する";
    QTest::newRow("LIN") << "LIN" << QStringList{"T0=a", "T1=b", "T2=c", "T3=d", "K4=number", "T4=2"}
                         << "LIN：座標 ( a , b ) から ( c , d ) まで、カラーコードが [ 2 ] の [ 直線 ] を描画する";
    QTest::newRow("LIN box")
        << "LIN" << QStringList{"T0=a", "T1=b", "T2=c", "T3=d", "T4=e", "C5=塗りつぶし四角形"}
        << "LIN：座標 ( a , b ) から ( c , d ) まで、カラーコードが [ e ] の [ 塗りつぶし四角形 ] を描画する";
    QTest::newRow("ARC") << "ARC" << QStringList{"T0=x", "T1=y", "K2=number", "T2=30", "T3=c"}
                         << "ARC：中心座標 ( x , y ) に、半径が [ 30 ] の、カラーコードが [ c ] の円を描画する";
    QTest::newRow("PNT") << "PNT" << QStringList{"T0=x", "T1=y", "T2=c"}
                         << "PNT：座標 ( x , y ) のカラーコードを変数 [ c ] に格納する";
    QTest::newRow("GET") << "GET" << QStringList{"T0=x", "T1=y", "F2=zeta.bmp"}
                         << "GET：座標 ( x , y ) に表示されている画像を [ zeta.bmp ] に保存する";
    QTest::newRow("PUT") << "PUT" << QStringList{"T0=x", "T1=y", "F2=Alpha.bmp", "C3=XOR"}
                         << "PUT：座標 ( x , y ) に、画像 [ Alpha.bmp ] を [ XOR ] 表示する";
    QTest::newRow("MRG") << "MRG" << QStringList{"F0=prog.tvr"} << "MRG：[ prog.tvr ] と連結する";
    QTest::newRow("MUS") << "MUS" << QStringList{"F0=b.wav"} << "MUS：サウンドファイルの [ b.wav ] をループ再生する";
    QTest::newRow("SND") << "SND" << QStringList{"F0=b.wav"} << "SND：サウンドファイルの [ b.wav ] を再生する";
  }
  // Plays the script, checks the preview, then OK, and checks that the same text reached the slot.
  void composesTheChosenTemplate() {
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, script);
    QFETCH(QString, written);
    Fixture f(mnemonic, folder_.path());
    Play(f, script);
    QCOMPARE(f.dialog->Preview(), written);
    f.ClickOK();
    QCOMPARE(f.table[2].text, written);
    // A valid entry makes no beep and no message box.
    QCOMPARE(beeps_, 0);
    QVERIFY(messages_.isEmpty());
  }

  // A key typed into a field passes the filter of the field's kind.
  void filtersTypedKeys_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps");
    // "A" is folded to "a", "b" is taken and "1" refused: "ab" with one beep.
    QTest::newRow("name folds upper case, refuses a digit") << "variable"
                                                            << "Ab1"
                                                            << "ab" << 1;
    // Blank, underscore and hyphen are refused, one beep each: three.
    QTest::newRow("name refuses blanks and symbols") << "variable"
                                                     << "x y_z-"
                                                     << "xyz" << 3;
    QTest::newRow("name refuses a double-byte letter") << "variable"
                                                       << "aａ"
                                                       << "a" << 1;
    // Minus and point each beep, leaving "15".
    QTest::newRow("number refuses sign and point") << "number"
                                                   << "-1.5"
                                                   << "15" << 2;
    QTest::newRow("number refuses letters") << "number"
                                            << "1e3"
                                            << "13" << 1;
    QTest::newRow("number keeps leading zeros") << "number"
                                                << "0042"
                                                << "0042" << 0;
    QTest::newRow("string refuses quote and brackets") << "string"
                                                       << "a\"[b]c"
                                                       << "abc" << 3;
    QTest::newRow("string keeps case, blanks, Japanese") << "string"
                                                         << "Ab (x, y) 日本"
                                                         << "Ab (x, y) 日本" << 0;
    // The program file is Shift-JIS.
    QTest::newRow("string refuses what Shift-JIS lacks") << "string"
                                                         << "a한b€c😀d"
                                                         << "abcd" << 3;
    QTest::newRow("string keeps what Shift-JIS holds") << "string"
                                                       << "～－①ｱ¬"
                                                       << "～－①ｱ¬" << 0;
    // A full field refuses every further key with a beep.
    QTest::newRow("full name refuses a digit") << "variable"
                                               << "abcdefgh1"
                                               << "abcdefgh" << 1;
    // Ten letters against a limit of 8: two beeps, one per extra key.
    QTest::newRow("full name refuses letters") << "variable"
                                               << "abcdefghij"
                                               << "abcdefgh" << 2;
    QTest::newRow("full number") << "number"
                                 << "123456789"
                                 << "12345678" << 1;
    // 130 characters against the string limit of 128: two beeps.
    QTest::newRow("full string") << "string" << QString(128, 'x') + "yz" << QString(128, 'x') << 2;
  }
  // MOV's frame 1 is used because it offers all three kinds.
  void filtersTypedKeys() {
    QFETCH(QString, kind);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, beeps);
    Fixture f("MOV");
    f.ChooseKind(1, KindOf(kind));
    f.Type(1, keys);
    QCOMPARE(f.Text(1)->text(), text);
    QCOMPARE(beeps_, beeps);
  }

  // Text that arrives other than by a key meets the same refusals: an input
  // method's commit or a drop is undone whole for a character Shift-JIS
  // lacks, a paste keeps what the filter takes; what goes beyond the limit
  // is cut. Each refusal beeps once and says why under the frames.
  void refusesOnEveryWay_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    // Every case runs for each of the three ways, named with the way.
    for (const char* way : {"input method", "paste", "drop"}) {
      QTest::addRow("%s: Korean", way) << way << "string"
                                       << "ab"
                                       << "한글"
                                       << "ab";
      // The paste keeps the Japanese it takes and drops the euro sign, while a commit or a drop is
      // undone whole.
      QTest::addRow("%s: euro sign among Japanese", way)
          << way << "string"
          << "ab"
          << "価格€" << (std::string_view(way) == "paste" ? "ab価格" : "ab");
      QTest::addRow("%s: emoji", way) << way << "string"
                                      << "ab"
                                      << "😀"
                                      << "ab";
      QTest::addRow("%s: Japanese", way) << way << "string"
                                         << "ab"
                                         << "日本①"
                                         << "ab日本①";
      // The name is folded and cut: "abc" plus "defghij" makes 10 letters, cut to the first 8.
      QTest::addRow("%s: name beyond the limit", way) << way << "variable"
                                                      << "abc"
                                                      << "Defghij"
                                                      << "abcdefgh";
      QTest::addRow("%s: into a full name", way) << way << "variable"
                                                 << "abcdefgh"
                                                 << "x"
                                                 << "abcdefgh";
      // 120 plus 10 makes 130, so the field keeps 128.
      QTest::addRow("%s: string beyond the limit", way)
          << way << "string" << QString(120, 'x') << QString(10, 'x') << QString(128, 'x');
    }
  }
  void refusesOnEveryWay() {
    QFETCH(QString, way);
    QFETCH(QString, kind);
    QFETCH(QString, before);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    Fixture f("MOV");
    f.ChooseKind(1, KindOf(kind));
    // Frame 1 of MOV is the field whose kind the row chooses.
    OperandEdit* edit = f.Text(1);
    edit->setFocus();
    TypeKeys(edit, before);
    QCOMPARE(beeps_, 0);
    Deliver(way, edit, arriving);
    QCOMPARE(edit->text(), after);
    // Anything refused, folded or cut leaves the field other than the plain join; e.g. "ab" and
    // "日本①" join exactly, so that row expects no beep and empty words.
    const bool refused = after != before + arriving;
    QCOMPARE(beeps_, refused ? 1 : 0);
    // The words under the frames are empty exactly when nothing was refused.
    QCOMPARE(f.Refusal().isEmpty(), !refused);
  }

  // Backspace is editing, not a refusal, and the preview follows it at once.
  void backspaceEditsAName() {
    Fixture f("VAR");
    f.Type(0, "abc");
    QTest::keyClick(f.Text(0), Qt::Key_Backspace);
    QCOMPARE(f.Text(0)->text(), QStringLiteral("ab"));
    QCOMPARE(f.dialog->Preview(), QStringLiteral("VAR：変数 [ ab ] の準備をする"));
    QCOMPARE(beeps_, 0);
  }

  // Text that arrives other than by a key goes through the same filter: a
  // commit or a drop holding a refused character is undone whole with a
  // beep; a paste drops the refused characters with a beep and keeps the rest.
  void filtersEveryWayTextArrives() {
    // Frame 0 is a name field, frame 1 is switched to string kind, so the two filters can be
    // compared in one dialog.
    Fixture f("MOV");
    OperandEdit* name = f.Text(0);
    f.ChooseKind(1, Kind::String);
    OperandEdit* string = f.Text(1);

    auto commit = [](QWidget* w, const QString& text) {
      QInputMethodEvent event;
      event.setCommitString(text);
      QApplication::sendEvent(w, &event);
    };
    // Upper case in a name is folded, not refused, so no beep.
    commit(name, "AB");
    QCOMPARE(name->text(), QStringLiteral("ab"));
    // A letter a name cannot hold undoes the whole commit: the first beep.
    commit(name, "あ");
    QCOMPARE(name->text(), QStringLiteral("ab"));
    QCOMPARE(beeps_, 1);
    // "かな" alone is taken (next commit), but "[" and "]" in the same commit undo all of it.
    commit(string, "かな[1]");
    QCOMPARE(string->text(), QString());
    QCOMPARE(beeps_, 2);
    commit(string, "かな");
    QCOMPARE(string->text(), QStringLiteral("かな"));

    const auto paste = [](QWidget* w, const QString& text) {
      QGuiApplication::clipboard()->setText(text);
      QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
    };
    // A paste into a name is folded and appended with no beep, so the count stays 2.
    paste(name, "Xy");
    QCOMPARE(name->text(), QStringLiteral("abxy"));
    QCOMPARE(beeps_, 2);
    // The brackets and quotes are dropped and the rest, blank included, is kept; one beep for the
    // whole paste.
    paste(string, "[say \"hi\"]");
    QCOMPARE(string->text(), QStringLiteral("かなsay hi"));
    QCOMPARE(beeps_, 3);
    // Line breaks and the tab are dropped as refused characters, again one beep.
    paste(string, "\none\ttwo\n");  // a task text is one line
    QCOMPARE(string->text(), QStringLiteral("かなsay hionetwo"));
    QCOMPARE(beeps_, 4);
    // Puts the string back to "かな" for the drop steps and the preview below.
    string->setText("かな");

    auto drop = [](QWidget* w, const QString& text) {
      QMimeData mime;
      mime.setText(text);
      QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &enter);
      QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &move);
      QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(w, &drop);
    };
    // The name is emptied so the drop's position cannot matter; the second drop is refused whole
    // because of the "]".
    name->clear();
    drop(name, "Qq");
    QCOMPARE(name->text(), QStringLiteral("qq"));
    drop(name, "q]");
    QCOMPARE(name->text(), QStringLiteral("qq"));
    QCOMPARE(beeps_, 5);
    // The preview follows both fields after the drops.
    QCOMPARE(f.dialog->Preview(), QStringLiteral("MOV：変数 [ qq ] の値を、文字列 [ \"かな\" ] に変更する"));

    // The middle button pastes the selection where the platform has one.
    if (QGuiApplication::clipboard()->supportsSelection()) {
      // Position 2 is the end of "かな", so the middle-button paste appends.
      string->setCursorPosition(2);
      QGuiApplication::clipboard()->setText("ok", QClipboard::Selection);
      QTest::mouseClick(string, Qt::MiddleButton, {}, QPoint(string->width() - 4, 4));
      QCOMPARE(string->text(), QStringLiteral("かなok"));
      // From "[x]" only the "x" is taken, with one beep, making six.
      QGuiApplication::clipboard()->setText("[x]", QClipboard::Selection);
      QTest::mouseClick(string, Qt::MiddleButton, {}, QPoint(string->width() - 4, 4));
      QCOMPARE(string->text(), QStringLiteral("かなokx"));
      QCOMPARE(beeps_, 6);
    }
  }

  // A refused key with everything selected must leave the text as it was rather than replace the
  // selection.
  void selectionSurvivesARefusedKey() {
    Fixture f("VAR");
    f.Type(0, "abc");
    f.Text(0)->selectAll();
    QTest::keyClick(f.Text(0), Qt::Key_1);
    QCOMPARE(f.Text(0)->text(), QStringLiteral("abc"));
    QCOMPARE(beeps_, 1);
  }

  // Ctrl, the menu key and the right button leave the clipboard as it was
  // and show no box; Ctrl+V, Shift+Insert and the context menu's paste
  // insert what the field's filter takes of it.
  void keepsTheClipboard() {
    Fixture f("MOV");
    f.ChooseKind(1, Kind::Number);
    OperandEdit* number = f.Text(1);
    auto* clipboard = QGuiApplication::clipboard();
    // Of this text a number field takes only 1, 2 and 5, so a paste gives "125".
    clipboard->setText("-12.5 kg");
    number->setFocus();

    // Bare Ctrl and the menu key must not copy anything or beep.
    QTest::keyClick(number, Qt::Key_Control);
    QTest::keyClick(number, Qt::Key_Menu);
    // If the menu key did open a menu it is deleted so it cannot hold the test.
    if (auto* menu = number->findChild<QMenu*>()) delete menu;  // should the key have opened it
    QCOMPARE(clipboard->text(), QStringLiteral("-12.5 kg"));
    QCOMPARE(beeps_, 0);

    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    // One beep for the whole paste, and the words name the minus sign, the first character
    // refused.
    QCOMPARE(number->text(), QStringLiteral("125"));
    QCOMPARE(beeps_, 1);
    QVERIFY2(f.Refusal().contains(QStringLiteral("マイナス")), qPrintable(f.Refusal()));
    // Shift+Insert pastes the same clipboard at the cursor, now at the end: "125125" and the
    // second beep.
    QTest::keyClick(number, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(number->text(), QStringLiteral("125125"));
    QCOMPARE(beeps_, 2);
    number->setText("125");

    // The right button opens the field's menu, whose paste is filtered too.
    clipboard->setText("x9");
    // A right click at the field; where no menu appears, a context-menu event is sent as the
    // platform would.
    QTest::mouseClick(number, Qt::RightButton, {}, QPoint(number->width() - 4, 4));
    if (!number->findChild<QMenu*>()) {  // the offscreen platform asks for no menu
      QContextMenuEvent ask(QContextMenuEvent::Mouse, QPoint(4, 4), number->mapToGlobal(QPoint(4, 4)));
      QApplication::sendEvent(number, &ask);
    }
    QVERIFY(number->findChild<QMenu*>());
    QMenu* menu = number->findChild<QMenu*>();
    // The field's own menu names its paste action, which must be enabled while the clipboard holds
    // text.
    auto* paste = menu->findChild<QAction*>("PasteAction");
    QVERIFY(paste && paste->isEnabled());
    paste->trigger();
    menu->close();
    // From "x9" only "9" is taken, appended to "125" with one beep: three in all.
    QCOMPARE(number->text(), QStringLiteral("1259"));
    QCOMPARE(beeps_, 3);

    // None of the pastes changed the clipboard, and nothing raised a message box.
    QCOMPARE(clipboard->text(), QStringLiteral("x9"));
    QVERIFY(messages_.isEmpty());

    // A paste of nothing the field takes leaves a selection in place.
    number->selectAll();
    // Nothing of "abc" is taken: the text and its selection stay, and the paste still beeps (four
    // so far).
    clipboard->setText("abc");
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(number->text(), QStringLiteral("1259"));
    QCOMPARE(number->selectedText(), QStringLiteral("1259"));
    // A paste beyond the limit keeps what fits.
    number->setCursorPosition(4);
    clipboard->setText("123456789");
    QTest::keyClick(number, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(number->text(), QStringLiteral("12591234"));
    QCOMPARE(beeps_, 5);
    QCOMPARE(f.Refusal(), QStringLiteral("ここには 8 文字まで入力できます"));
  }

  // A refusal says why in words under the frames, besides the beep; the
  // words go with the next edit.
  void refusalsSayWhy() {
    Fixture f("MOV");
    f.ChooseKind(1, Kind::Number);
    // Nothing refused yet, so no words.
    QCOMPARE(f.Refusal(), QString());
    f.Type(1, "-");
    // Each refusal names its reason; the next accepted key, the "5", clears the words.
    QCOMPARE(f.Refusal(), QStringLiteral("マイナス記号は使えません。数字 0～9 だけを入力できます"));
    f.Type(1, "5");
    QCOMPARE(f.Refusal(), QString());
    f.Type(1, ".");
    QCOMPARE(f.Refusal(), QStringLiteral("小数点は使えません。数字 0～9 だけを入力できます"));
    // A digit in the name field of frame 0 gives that field's own words.
    f.Type(0, "1");
    QCOMPARE(f.Refusal(), QStringLiteral("英字 a～z だけを入力できます"));
    // Changing the kind clears the words.
    f.ChooseKind(1, Kind::String);
    QCOMPARE(f.Refusal(), QString());
    f.Type(1, "[");
    QCOMPARE(f.Refusal(), QStringLiteral("文字列に \" [ ] は使えません"));

    // OK with an empty field names the field and puts the cursor there.
    f.ClickOK();
    QCOMPARE(f.Refusal(), QStringLiteral("「値を変更する変数名」を入力してください"));
    QCOMPARE(f.dialog->focusWidget(), f.Text(0));
    QVERIFY(f.dialog->isVisible());
    f.Type(0, "a");
    QCOMPARE(f.Refusal(), QString());
    QCOMPARE(beeps_, 5);

    // A file list says which file to choose; choosing one clears the words.
    Fixture snd("SND", folder_.path());
    // A file list with no choice gives its own words, naming the frame's caption.
    snd.ClickOK();
    QCOMPARE(snd.Refusal(), QStringLiteral("「サウンドファイル」でファイルを選んでください"));
    snd.ChooseFile(0, "b.wav");
    QCOMPARE(snd.Refusal(), QString());

    // The words never resize the window.
    Fixture var("VAR");
    // The dialog keeps its size when words appear, and the label stays inside it.
    const QSize size = var.dialog->size();
    var.Type(0, "1");
    QVERIFY(!var.Refusal().isEmpty());
    QCOMPARE(var.dialog->size(), size);
    const QLabel* words = var.dialog->findChild<QLabel*>("RefusalLabel");
    QVERIFY(words->isVisible());
    QVERIFY(var.dialog->rect().contains(words->geometry()));
  }

  // A long list (INC offers 2001 amounts) opens a bounded number of rows
  // high, not as tall as the screen.
  void longListsOpenBounded() {
    // The popup's height is held to the visible row count plus two rows of slack, and below half
    // the screen.
    Fixture f("INC");
    QComboBox* amounts = f.Control<QComboBox>("Combo", 1);
    QCOMPARE(amounts->count(), 2001);
    QVERIFY(amounts->maxVisibleItems() <= 20);
    amounts->showPopup();
    QWidget* popup = amounts->view()->window();
    // QTRY waits, since the popup may be shown after the call returns.
    QTRY_VERIFY(popup->isVisible());
    const int row = amounts->view()->sizeHintForRow(0);
    QVERIFY2(popup->height() <= (amounts->maxVisibleItems() + 2) * row,
             qPrintable(QStringLiteral("%1 rows of %2").arg(popup->height()).arg(row)));
    QVERIFY(popup->height() < amounts->screen()->availableGeometry().height() / 2);
    amounts->hidePopup();
  }

  // Choosing a kind empties the field and sets its limit: 8 for a name or a
  // number, 128 for a string.
  void limitsFollowTheKind() {
    // Frame 1 starts as variable kind, limit 8; each kind change empties it and sets the new
    // limit.
    Fixture f("MOV");
    OperandEdit* value = f.Text(1);
    QCOMPARE(value->limit(), 8);
    f.Type(1, "abcdefghij");
    QCOMPARE(value->text(), QStringLiteral("abcdefgh"));
    f.ChooseKind(1, Kind::String);
    QCOMPARE(value->text(), QString());
    QCOMPARE(value->limit(), 128);
    f.Type(1, QString(130, 'x'));
    QCOMPARE(value->text().size(), 128);
    f.ChooseKind(1, Kind::Number);
    QCOMPARE(value->text(), QString());
    QCOMPARE(value->limit(), 8);
    f.Type(1, "1234567890");
    QCOMPARE(value->text(), QStringLiteral("12345678"));
    f.ChooseKind(1, Kind::Variable);
    QCOMPARE(value->text(), QString());
    QCOMPARE(value->limit(), 8);
    QCOMPARE(f.Text(0)->limit(), 8);

    // INS's frame 1 is a string field from the start, so its limit is 128 with no kind chosen.
    Fixture ins("INS");  // the search string is a string from the opening
    QCOMPARE(ins.Text(1)->limit(), 128);
    QCOMPARE(ins.Text(0)->limit(), 8);
  }

  // A string may be compared only for equality.
  void checksTheCondition() {
    // A string compared by "＜" passes the empty-field checks but OK shows a message and keeps the
    // dialog and the slot.
    Fixture f("CMP");
    Play(f, {"T0=s", "C1=＜", "K2=string", "T2=ab", "T3=next"});
    f.ClickOK();
    QCOMPARE(messages_, QStringList{"条件が正しくありません"});
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.table[2].text, kNopText);
    // "≠" is taken for a string, and OK then writes the text.
    f.ChooseItem(1, "≠");
    f.ClickOK();
    QCOMPARE(f.table[2].text,
             QStringLiteral("CMP：[ s≠\"ab\" ] の条件を満たしたら、次はラベル [ next ] から処理を続ける"));

    // The label is left empty here: OK beeps once and adds no message, so the list still holds the
    // one from the first dialog.
    Fixture empty_label("CMP");
    Play(empty_label, {"T0=s", "T2=t"});
    empty_label.ClickOK();
    QCOMPARE(beeps_, 1);
    QCOMPARE(messages_.size(), 1);
    QVERIFY(empty_label.dialog->isVisible());
  }

  // Each empty field of OK's checks beeps, in frame order, before any message.
  void emptyFieldsBeep() {
    // The label is empty and the condition wrong: OK stops at the empty field with a beep, before
    // the message for the condition.
    Fixture f("CMP");
    Play(f, {"T0=s", "C1=＜", "K2=string", "T2=ab"});
    f.ClickOK();
    QCOMPARE(beeps_, 1);
    QVERIFY(messages_.isEmpty());  // the empty label is reported before the condition

    // BIN with address and value typed but no file chosen: the file list is the empty field, the
    // second beep.
    Fixture bin("BIN", folder_.path());
    Play(bin, {"T1=p", "T2=v"});
    bin.ClickOK();  // no file chosen
    QCOMPARE(beeps_, 2);
    QCOMPARE(bin.table[2].text, kNopText);
  }

  // A string field needs at least one character: its quotes are not a text.
  void emptyStringBeeps_data() {
    // In each row the string field is left empty while the other fields are filled; INS's frame 1
    // is the string.
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("script");
    QTest::newRow("MOV") << "MOV" << QStringList{"T0=a", "K1=string"};
    QTest::newRow("CAT") << "CAT" << QStringList{"T0=s", "K1=string"};
    QTest::newRow("INS") << "INS" << QStringList{"T0=s", "T2=p"};
    QTest::newRow("DAT") << "DAT" << QStringList{"K0=string"};
    QTest::newRow("MSG") << "MSG" << QStringList{"K0=string"};
    QTest::newRow("POS") << "POS" << QStringList{"T0=x", "T1=y", "K2=string"};
    QTest::newRow("CMP") << "CMP" << QStringList{"T0=s", "K2=string", "T3=next"};
  }
  // OK must beep once, show no message, stay open and leave kNopText in the slot.
  void emptyStringBeeps() {
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, script);
    Fixture f(mnemonic);
    Play(f, script);
    f.ClickOK();
    QCOMPARE(beeps_, 1);
    QVERIFY(messages_.isEmpty());
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.table[2].text, kNopText);
  }

  // The list sorts regardless of case and shows every file of the folder, none selected at first.
  void listsTheFolder() {
    Fixture bin("BIN", folder_.path());
    QListWidget* all = bin.Control<QListWidget>("File", 0);
    QStringList names;
    for (int i = 0; i < all->count(); ++i) names << all->item(i)->text();
    QCOMPARE(names, (QStringList{"a[1].wav", "Alpha.bmp", "b.wav", "c\".wav", "data.txt", "prog.tvr", "zeta.bmp"}));
    QVERIFY(all->selectedItems().isEmpty());
    QCOMPARE(bin.dialog->Preview(), QStringLiteral("BIN：ファイル [  ] の [  ] バイト目の値を変数 [  ] で受け取る"));

    Fixture put("PUT", folder_.path());
    // The counts match the two .bmp and the three .wav files made in initTestCase.
    QCOMPARE(put.Control<QListWidget>("File", 2)->count(), 2);
    Fixture snd("SND", folder_.path());
    QCOMPARE(snd.Control<QListWidget>("File", 0)->count(), 3);
  }

  void refusesBadFileNames() {
    // A name Shift-JIS cannot hold could not be saved in the program.
    QTemporaryDir korean;
    // The Hangul name goes into a folder of its own so the lists of folder_ stay as the other
    // tests expect.
    QFile file(korean.filePath("소리.wav"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QList<std::pair<QString, QString>> files = {
        {folder_.path(), "a[1].wav"}, {folder_.path(), "c\".wav"}, {korean.path(), "소리.wav"}};
    // Each of these names can be chosen in the list, but OK refuses it with a message and keeps
    // the dialog.
    for (const auto& [folder, name] : files) {
      messages_.clear();
      Fixture f("SND", folder);
      f.ChooseFile(0, name);
      f.ClickOK();
      QCOMPARE(messages_, QStringList{"ファイル名に不正な文字が含まれています"});
      QVERIFY(f.dialog->isVisible());
      QCOMPARE(f.table[2].text, kNopText);
    }
  }

  // An empty list says where files belong; the saying cannot be chosen.
  void emptyFolderOffersNothing() {
    // An empty folder shows one line naming the folder; clicking it selects nothing and the
    // preview keeps "[  ]".
    QTemporaryDir empty;
    for (const char* mnemonic : {"MRG", "GET"}) {
      Fixture f(mnemonic, empty.path());
      QListWidget* list = f.dialog->findChild<QListWidget*>();
      QCOMPARE(list->count(), 1);
      QCOMPARE(list->item(0)->text(),
               QStringLiteral("このフォルダにファイルがありません: ") + QDir::toNativeSeparators(empty.path()));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      QVERIFY(list->selectedItems().isEmpty());
      QVERIFY(f.dialog->Preview().contains(QStringLiteral("[  ]")));
      // GET gets its coordinates so the file list is the only empty frame when OK beeps.
      if (QString(mnemonic) == "GET") Play(f, {"T0=x", "T1=y"});
      beeps_ = 0;
      f.ClickOK();
      QCOMPARE(beeps_, 1);
      QVERIFY(f.dialog->isVisible());
      QCOMPARE(f.table[2].text, kNopText);
    }
  }

  // The tab strip switches between reading and writing and starts the
  // address and value afresh; the chosen file stays.
  void binTabs() {
    // The read tab comes first; on it frame 2 is the variable that receives, so its number option
    // is disabled.
    Fixture f("BIN", folder_.path());
    QCOMPARE(f.Tabs()->currentIndex(), 0);
    QCOMPARE(f.Tabs()->tabText(0), QStringLiteral("読み込み"));
    QCOMPARE(f.Tabs()->tabText(1), QStringLiteral("書き込み"));
    QVERIFY(!f.Option(2, Kind::Number)->isEnabled());
    QVERIFY(f.Option(1, Kind::Number)->isEnabled());

    // Switching to the write tab enables the number option for the value and empties frames 1 and
    // 2, back to variable kind, while b.wav stays chosen.
    Play(f, {"F0=b.wav", "K1=number", "T1=12", "T2=v", "TAB=1"});
    QVERIFY(f.Option(2, Kind::Number)->isEnabled());
    QVERIFY(f.Option(1, Kind::Variable)->isChecked());
    QCOMPARE(f.Text(1)->text(), QString());
    QCOMPARE(f.Text(2)->text(), QString());
    QCOMPARE(f.dialog->Preview(), QStringLiteral("BIN：ファイル [ b.wav ] の [  ] バイト目に変数 [  ] の値を書き込む"));

    // Switching back also empties both fields and returns frame 2 to a variable with limit 8.
    Play(f, {"T1=p", "K2=number", "T2=255", "TAB=0"});
    QVERIFY(!f.Option(2, Kind::Number)->isEnabled());
    QVERIFY(f.Option(2, Kind::Variable)->isChecked());
    QCOMPARE(f.Text(1)->text(), QString());
    QCOMPARE(f.Text(2)->text(), QString());
    QCOMPARE(f.Text(2)->limit(), 8);
    QCOMPARE(f.dialog->Preview(), QStringLiteral("BIN：ファイル [ b.wav ] の [  ] バイト目の値を変数 [  ] で受け取る"));
  }

  // Unticking NOP's box is refused with a beep; OK then writes kNopText over whatever the slot
  // held.
  void checkBoxStaysTicked() {
    Fixture f("NOP");
    QCheckBox* check = f.Control<QCheckBox>("Check", 0);
    QCOMPARE(check->text(), QStringLiteral("何もしない"));
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(check->isChecked());
    QCOMPARE(beeps_, 1);
    f.table[2].text = "VAR：変数 [ a ] の準備をする";
    f.ClickOK();
    QCOMPARE(f.table[2].text, kNopText);

    Fixture ref("REF");
    QCOMPARE(ref.Control<QCheckBox>("Check", 0)->text(), QStringLiteral("画面を更新する"));
  }

  // Cancel button, Escape and closing each reject, hide the dialog and leave the slot.
  void cancelChangesNothing() {
    for (int way = 0; way < 3; ++way) {
      Fixture f("VAR");
      f.Type(0, "a");
      if (way == 0) QTest::mouseClick(f.dialog->findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
      if (way == 1) QTest::keyClick(f.Text(0), Qt::Key_Escape);
      if (way == 2) f.dialog->close();
      QVERIFY(f.dialog->isHidden());
      QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
      QCOMPARE(f.table[2].text, kNopText);
    }
  }

  // The palette's entry point: a modal dialog that gives the composed text
  // on OK; the next opening starts again from the defaults.
  void opensFromThePalette() {
    // OpenInstructionDialog runs a modal loop; the zero timer queues each lambda into that loop,
    // where the dialog is the active modal widget.
    QString seen;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<InstructionDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      TypeKeys(dialog->findChild<OperandEdit*>("Text(0)"), "a");
      dialog->findChild<QRadioButton*>("OptionSTR(1)")->click();
      TypeKeys(dialog->findChild<OperandEdit*>("Text(1)"), "hi");
      dialog->accept();
    });
    // Accepting gives the composed text; rejecting gives nullopt.
    QCOMPARE(OpenInstructionDialog("MOV", {}, folder_.path(), recorded, nullptr),
             std::optional<QString>(QStringLiteral("MOV：変数 [ a ] の値を、文字列 [ \"hi\" ] に変更する")));

    // A second opening makes a new dialog: its preview and options are the defaults, not the last
    // entry.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<InstructionDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      seen = dialog->Preview();
      QVERIFY(dialog->findChild<QRadioButton*>("OptionVAR(1)")->isChecked());
      dialog->reject();
    });
    QCOMPARE(OpenInstructionDialog("MOV", {}, folder_.path(), recorded, nullptr), std::nullopt);
    QCOMPARE(seen, QStringLiteral("MOV：変数 [  ] の値を、変数 [  ] と同じ値にする"));

    // A text that follows no template opens nothing: a beep.
    QCOMPARE(OpenInstructionDialog("MOV", QStringLiteral("MOV：手で書いた"), folder_.path(), recorded, nullptr),
             std::nullopt);
    // No timer is queued for this call, so it returns only because no dialog is shown; the refusal
    // is one beep.
    QCOMPARE(beeps_, 1);
  }

  // A task's text opens its dialog filled with its operands: for every
  // dialog of the registry and every kind its frames offer, entries made by
  // hand compose a text that, read back, fills a fresh dialog with the same
  // entries and the same text.
  void fillsFromTheTaskText_data() {
    // One row per dialog and kind, and a write-tab row too only for the tab dialog.
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<int>("kind");  // the kind chosen in every frame that offers it
    QTest::addColumn<bool>("write_tab");
    for (const DialogSpec& spec : DialogTable())
      for (Kind kind : {Kind::Variable, Kind::Number, Kind::String})
        for (bool write : {false, true}) {
          if (write && spec.choice != TemplateChoice::BinTabs) continue;
          QTest::newRow(qPrintable(QStringLiteral("%1 %2%3").arg(spec.mnemonic, KindName(kind), write ? " write" : "")))
              << spec.mnemonic << int(kind) << write;
        }
  }
  void fillsFromTheTaskText() {
    QFETCH(QString, mnemonic);
    QFETCH(int, kind);
    QFETCH(bool, write_tab);
    const DialogSpec& spec = *FindDialog(mnemonic);
    Fixture by_hand(mnemonic, folder_.path());
    if (write_tab) by_hand.ClickTab(1);
    for (int i = 0; i < int(spec.frames.size()); ++i) {
      const FrameSpec& frame = spec.frames[size_t(i)];
      switch (frame.control) {
        case Control::Text: {
          // The row's kind is used where the frame offers it; otherwise the field keeps the kind
          // it has.
          const Kind chosen = by_hand.Option(i, Kind(kind))->isEnabled() ? Kind(kind) : by_hand.Text(i)->kind();
          if (chosen != by_hand.Text(i)->kind()) by_hand.ChooseKind(i, chosen);
          // Values valid in every kind's filter: digits, letters with a blank, lower-case letters.
          by_hand.Type(i, chosen == Kind::Number ? "12" : chosen == Kind::String ? "hi there" : "ab");
          break;
        }
        case Control::Combo: {
          QComboBox* combo = by_hand.Control<QComboBox>("Combo", i);
          // The last item differs from most defaults, so a Fill that did not set the list would
          // show.
          by_hand.ChooseItem(i, combo->itemText(combo->count() - 1));
          break;
        }
        case Control::File: {
          // The last name that OK would take ("a[1].wav" and "c\".wav" it refuses).
          QListWidget* list = by_hand.Control<QListWidget>("File", i);
          QString name;
          // The last name the string filter takes, which is also a name OK accepts here.
          for (int k = 0; k < list->count(); ++k)
            if (FilterTyped(Kind::String, list->item(k)->text())) name = list->item(k)->text();
          by_hand.ChooseFile(i, name);
          break;
        }
      }
    }
    const QString text = by_hand.dialog->Preview();
    // Every frame was filled, so no empty operand is left.
    QVERIFY2(!text.contains("[  ]"), qPrintable(text));

    // The text is read back into operands and filled into a new dialog that is never shown; the
    // previews and each control must then match.
    const std::optional<OperandValues> values = ReadOperands(spec, text);
    QVERIFY2(values, qPrintable(text));
    InstructionDialog filled(spec, folder_.path(), recorded);
    filled.Fill(*values);
    QCOMPARE(filled.Preview(), text);
    for (int i = 0; i < int(spec.frames.size()); ++i) {
      if (auto* edit = filled.findChild<OperandEdit*>(Indexed("Text", i))) {
        QCOMPARE(edit->text(), by_hand.Text(i)->text());
        QCOMPARE(int(edit->kind()), int(by_hand.Text(i)->kind()));
        const char* options[] = {"OptionVAR", "OptionNUM", "OptionSTR"};
        // The filled kind must also show as the checked option of its frame.
        QVERIFY(filled.findChild<QRadioButton*>(Indexed(options[int(edit->kind())], i))->isChecked());
      }
      if (auto* combo = filled.findChild<QComboBox*>(Indexed("Combo", i)))
        QCOMPARE(combo->currentText(), by_hand.Control<QComboBox>("Combo", i)->currentText());
      if (auto* list = filled.findChild<QListWidget*>(Indexed("File", i)))
        QCOMPARE(list->currentItem()->text(), by_hand.Control<QListWidget>("File", i)->currentItem()->text());
    }
    if (write_tab) QCOMPARE(filled.findChild<QTabBar*>("TabStrip1")->currentIndex(), 1);
    QCOMPARE(beeps_, 0);
  }

  // Texts that no dialog would compose are not read: wrong wording, a list
  // item the list lacks, a character the field's kind refuses.
  void refusesTextsOffTheTemplates() {
    // Each text breaks one rule: "1x" is no number, "A" no name, wrong wording, 5000 not in INC's
    // list, "＝" not among CAL's operators, a quote in a number, "5" as a variable name.
    const QString texts[][2] = {
        {"MOV", "MOV：変数 [ a ] の値を、数値 [ 1x ] に変更する"},
        {"MOV", "MOV：変数 [ A ] の値を、数値 [ 1 ] に変更する"},
        {"VAR", "VAR：変数 [ a ] の準備をしない"},
        {"INC", "INC：変数 [ a ] の値を [ 5000 ] ほど増やす"},
        {"CAL", "CAL：与式の [ a＝b ] を計算し、その計算結果を変数 [ c ] に格納する"},
        {"DAT", "DAT：データ保管庫に数値 [ \"x\" ] を登録する"},
        {"BIN", "BIN：ファイル [ d ] の [ 1 ] バイト目の値を変数 [ 5 ] で受け取る"},
    };
    for (const auto& [mnemonic, text] : texts) QVERIFY2(!ReadOperands(*FindDialog(mnemonic), text), qPrintable(text));
    // -5 is an item of INC's list, so that text is read.
    QVERIFY(ReadOperands(*FindDialog("INC"), "INC：変数 [ a ] の値を [ -5 ] ほど増やす"));
  }

  // Every drop-down list of every dialog shows its longest item whole, and
  // stands wholly inside its frame.
  void dropDownsFitTheirItems() {
    for (const DialogSpec& spec : DialogTable()) {
      Fixture f(spec.mnemonic, folder_.path());
      for (int i = 0; i < int(spec.frames.size()); ++i) {
        if (spec.frames[size_t(i)].control != Control::Combo) continue;
        QComboBox* combo = f.Control<QComboBox>("Combo", i);
        QString longest;
        int widest = 0;
        // Measures each item in the combo's own font to find the widest.
        for (int k = 0; k < combo->count(); ++k) {
          const int width = combo->fontMetrics().horizontalAdvance(combo->itemText(k));
          if (width > widest) std::tie(widest, longest) = std::tuple(width, combo->itemText(k));
        }
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = combo->hasFrame();
        // The style's rectangle for the shown text, given the combo's state and frame.
        const QRect label =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QString what = spec.mnemonic + ": " + longest;
        QVERIFY2(label.width() >= widest + 2, qPrintable(what));  // the style leaves a pixel each side
        // The combo must also lie inside its parent frame's contents rectangle.
        QVERIFY2(combo->parentWidget()->contentsRect().contains(combo->geometry()), qPrintable(what));
      }
    }
  }

  // The preview under 変更内容 shows every line of the text whole, however
  // long the text grows, and nothing is hidden for a scroll bar.
  void previewShowsWholeLines_data() {
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QStringList>("script");
    QTest::newRow("MOV opened") << "MOV" << QStringList{};
    // The widest key item with an 8-letter name makes a long single-line text.
    QTest::newRow("KEY longest key") << "KEY" << QStringList{"T0=abcdefgh", "C1=0x08 : バックスペース"};
    QTest::newRow("MOV 128 letters") << "MOV" << QStringList{"T0=abcdefgh", "K1=string", "T1=" + QString(128, 'x')};
    QTest::newRow("MOV 128 Japanese") << "MOV" << QStringList{"T0=a", "K1=string", "T1=" + QString(128, u'漢')};
    // 21 repeats of "ab cd " plus "ef" make 128 characters with blanks where lines may break.
    QTest::newRow("POS 128 with blanks") << "POS"
                                         << QStringList{"T0=x", "T1=y", "K2=string",
                                                        "T2=" + QString("ab cd ").repeated(21) + "ef"};
    QTest::newRow("CMP 128") << "CMP" << QStringList{"T0=s", "K2=string", "T2=" + QString(128, u'ｱ'), "T3=next"};
  }
  void previewShowsWholeLines() {
    QFETCH(QString, mnemonic);
    QFETCH(QStringList, script);
    Fixture f(mnemonic, folder_.path());
    Play(f, script);
    auto* preview = f.dialog->findChild<QPlainTextEdit*>("StateCHG");
    // QTRY waits for the layout; a scroll maximum of 0 means the whole text is shown.
    QTRY_COMPARE(preview->verticalScrollBar()->maximum(), 0);
    QTextCursor end(preview->document());
    end.movePosition(QTextCursor::End);
    // Cursor rectangles at the start and the end give the top of the first line and the bottom of
    // the last.
    const QRect first = preview->cursorRect(QTextCursor(preview->document()));
    const QRect last = preview->cursorRect(end);
    const int room = preview->viewport()->height();
    const QString what =
        QStringLiteral("first line from %1, last to %2, room %3").arg(first.top()).arg(last.bottom()).arg(room);
    QVERIFY2(first.top() >= 0 && last.bottom() < room, qPrintable(what));
    // No part of a further line fits: the height is whole lines (two at least).
    const int lines = preview->document()->firstBlock().layout()->lineCount();
    // With two lines or more, the space left under the last one must be less than one more line.
    if (lines >= 2) QVERIFY2(room - last.bottom() < preview->fontMetrics().lineSpacing(), qPrintable(what));
  }

  // The wheel over a drop-down list changes nothing until the list has the
  // focus, and does not give it the focus.
  void wheelNeedsTheFocus_data() {
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<int>("frame");
    QTest::newRow("INC amount") << "INC" << 1;
    QTest::newRow("LIN shape") << "LIN" << 5;
    QTest::newRow("KEY key") << "KEY" << 1;
    QTest::newRow("POS colour") << "POS" << 4;
  }
  void wheelNeedsTheFocus() {
    QFETCH(QString, mnemonic);
    QFETCH(int, frame);
    Fixture f(mnemonic);
    QComboBox* combo = f.Control<QComboBox>("Combo", frame);
    // One notch of the wheel downward, at the combo's centre, sent straight to it.
    auto wheel = [combo] {
      const QPointF at = QRectF(combo->rect()).center();
      QWheelEvent event(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(combo, &event);
    };
    const int chosen = combo->currentIndex();
    wheel();
    QCOMPARE(combo->currentIndex(), chosen);
    // The combo's focus policy must not take the focus on the wheel.
    QVERIFY(combo->focusPolicy() != Qt::WheelFocus);

    // The window is activated first so that setFocus gives the combo the focus.
    f.dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    wheel();
    // With the focus, one notch moves to the next item.
    QCOMPARE(combo->currentIndex(), chosen + 1);
  }

  // The "？" button of every dialog asks for its own instruction's page.
  void helpButtonAsksForItsPage() {
    for (const DialogSpec& spec : DialogTable()) {
      Fixture f(spec.mnemonic);
      QStringList asked;
      // The signal carries the dialog's own mnemonic; the dialog stays open and the slot
      // unchanged.
      connect(f.dialog.get(), &InstructionDialog::HelpRequested, this, [&](const QString& m) { asked << m; });
      auto* help = f.dialog->findChild<QPushButton*>("HelpButton");
      QVERIFY(help);
      QCOMPARE(help->text(), QStringLiteral("？"));
      QTest::mouseClick(help, Qt::LeftButton);
      QCOMPARE(asked, QStringList{spec.mnemonic});
      QVERIFY(f.dialog->isVisible());
      QCOMPARE(f.table[2].text, kNopText);
    }

    // Opened from the palette, the button reaches the opener with the dialog.
    QString page;
    QWidget* over = nullptr;
    // The callback given to OpenInstructionDialog receives the dialog and the mnemonic; it has run
    // by the time click returns, as the check right after it needs.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<InstructionDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      dialog->findChild<QPushButton*>("HelpButton")->click();
      QCOMPARE(over, dialog);
      dialog->reject();
    });
    OpenInstructionDialog("PUT", {}, folder_.path(), recorded, nullptr, [&](QWidget* dialog, const QString& m) {
      over = dialog;
      page = m;
    });
    QCOMPARE(page, QStringLiteral("PUT"));
  }

  // The help names each operand by its frame's caption, in frame order.
  void helpNamesTheFrames() {
    // Every dialog must have help; its non-empty terms, turned into text, must match the frame
    // captions in order.
    for (const DialogSpec& spec : DialogTable()) {
      const InstructionHelp* help = FindInstructionHelp(spec.mnemonic);
      QVERIFY2(help, qPrintable(spec.mnemonic));
      QStringList captions, terms;
      for (const FrameSpec& frame : spec.frames) captions << frame.caption;
      for (const HelpTerm& t : help->operands)
        if (!t.term.empty()) terms << HelpText(t.term);
      QCOMPARE(terms, captions);
    }
  }

  void windowAndLayout() {
    Fixture pos("POS");
    InstructionDialog* d = pos.dialog.get();
    // A tool window with no minimise or maximise button and a fixed size.
    QVERIFY(d->windowFlags() & Qt::Tool);
    QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QCOMPARE(d->font().family(), QStringLiteral("ＭＳ ゴシック"));
    QCOMPARE(d->font().pointSize(), 9);
    QVERIFY(d->findChild<QPushButton*>("OKButton")->isDefault());
    QCOMPARE(d->findChild<QPushButton*>("CancelButton")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // OK above Cancel at the top right, the help button below them.
    const auto top = [d](const char* name) { return d->findChild<QPushButton*>(name)->mapTo(d, QPoint()); };
    QVERIFY(top("OKButton").y() < top("CancelButton").y());
    QVERIFY(top("CancelButton").y() < top("HelpButton").y());
    QCOMPARE(top("HelpButton").x(), top("CancelButton").x());
    // The help button is not auto-default, so focusing it does not make it the default in place of
    // OK.
    QVERIFY(!d->findChild<QPushButton*>("HelpButton")->autoDefault());
    QCOMPARE(pos.Control<QGroupBox>("Frame", 3)->title(), QStringLiteral("フォントサイズ"));

    // Frames per row: the given rows, else up to four to a row.
    const QMap<QString, QList<int>> rows = {{"POS", {2, 3}}, {"LIN", {4, 2}}, {"ARC", {2, 2}},
                                            {"PUT", {2, 2}}, {"CAL", {4}},    {"JOY", {3}}};
    // Frames are numbered row by row: each row starts lower than the one before, and all frames of
    // a row share its top.
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      Fixture f(it.key());
      int frame = 0, row_top = -1;
      for (int count : it.value()) {
        const int top = f.Control<QGroupBox>("Frame", frame)->mapTo(f.dialog.get(), QPoint()).y();
        QVERIFY2(top > row_top, qPrintable(it.key()));
        for (int k = 0; k < count; ++k, ++frame)
          QCOMPARE(f.Control<QGroupBox>("Frame", frame)->mapTo(f.dialog.get(), QPoint()).y(), top);
        row_top = top;
      }
    }
  }
};

// Makes the application object, runs every test function of DialogsTest and returns the result.
QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
