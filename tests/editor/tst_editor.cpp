#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUndoStack>
#include <QWheelEvent>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>

#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/panels.h"
#include "editor/program_document.h"
#include "editor/splash.h"
#include "editor/start_up.h"
#include "editor/task_field.h"
#include "editor/task_manager.h"
#include "editor/task_map.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"
#include "program_builder.h"
#include "recording_prompter.h"
#include "scripted_ui.h"
#include "stage/box_prompter.h"

namespace {

void Mouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, modifiers);
  QApplication::sendEvent(widget, &event);
}

// A press, moves and a release, as a real drag sends them.
void Drag(QWidget* widget, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Mouse(widget, QEvent::MouseButtonPress, from, button, button, modifiers);
  Mouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button, modifiers);
  Mouse(widget, QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
  Mouse(widget, QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
}

void Press(QWidget* widget, QPointF at, Qt::MouseButton button) {
  Mouse(widget, QEvent::MouseButtonPress, at, button, button);
  Mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

const QString kTitleStart = QStringLiteral("Quobble【 Tavrin 】 - ");

}  // namespace

class EditorTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  TaskTable& tasks() { return window_->program().tasks; }
  TaskField* field() { return window_->field(); }

  // Start, with the finish box answered.
  void StartAndFinish() {
    QTimer closer;
    connect(&closer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(20);
    window_->Action("L2_Start")->trigger();
  }

 private slots:
  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void startUp() {
    QVERIFY(!window_->PaletteShown());
    QVERIFY(!window_->Action("L2_Save")->isEnabled());
    QVERIFY(!window_->Action("Tool_Save")->isEnabled());
    QCOMPARE(window_->windowTitle(), kTitleStart + "無題.tvr" + "[*]");
    QVERIFY(window_->AutoRefresh());
    QCOMPARE(window_->fieldWindow()->windowTitle(), QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ"));
    QCOMPARE(window_->toolBarArea(window_->instructionPalette()), Qt::BottomToolBarArea);
  }

  // Numbers in task texts have a decimal point whatever the user's locale:
  // the start-up leaves the C library's numbers in the C locale, which Qt
  // had set from the environment.
  void numbersIgnoreTheLocale() {
    QCOMPARE(QString::fromLatin1(std::setlocale(LC_NUMERIC, nullptr)), QStringLiteral("C"));
    QCOMPARE(std::strtod("1.5", nullptr), 1.5);
  }

  // Qt's own texts read in Japanese, whatever the locale: a question box's
  // buttons and the file dialog's labels and buttons.
  void qtTextsInJapanese() {
    auto plain = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove('&'); };
    QStringList buttons;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        buttons = {plain(box->button(QMessageBox::Yes)->text()), plain(box->button(QMessageBox::No)->text())};
        box->button(QMessageBox::No)->click();
      }
    });
    closer.start(20);
    BoxPrompter prompter(window_.get());
    QVERIFY(!prompter.Ask(kAppTitle, QStringLiteral("作業内容を全て削除しますか")));
    closer.stop();
    QCOMPARE(buttons, (QStringList{"はい", "いいえ"}));

    QFileDialog dialog(window_.get(), {}, {}, QStringLiteral("Tavrin (*.tvr)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("名前を付けて保存"));
    QCOMPARE(plain(dialog.findChild<QLabel*>("fileNameLabel")->text()), QStringLiteral("ファイル名:"));
    QStringList pushed;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) pushed << plain(button->text());
    QVERIFY2(pushed.contains("保存") && pushed.contains("キャンセル"), qPrintable(pushed.join(", ")));
  }

  // A run's messages open beside its picture where the screen has room.
  void boxesBesideThePicture() {
    const QRect screen(0, 0, 1280, 800);
    const QSize box(300, 120);
    struct Case {
      const char* name;
      QRect avoid;
      std::optional<QPoint> at;
    };
    const Case cases[] = {
        {"right", QRect(100, 100, 640, 480), QPoint(748, 100)}, {"left", QRect(600, 100, 640, 480), QPoint(292, 100)},
        {"below", QRect(100, 0, 1100, 480), QPoint(100, 488)},  {"above", QRect(0, 300, 1280, 500), QPoint(0, 172)},
        {"nowhere", QRect(0, 0, 1280, 800), std::nullopt},
    };
    for (const Case& c : cases) QVERIFY2(PlaceBeside(box, c.avoid, screen) == c.at, c.name);

    // A real box: not over the picture, although it stands where the box
    // would open by itself (over the middle of its window).
    QRect picture(QPoint(), QSize(160, 120));
    picture.moveCenter(window_->frameGeometry().center());
    QRect shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = message->frameGeometry();
        message->accept();
      }
    });
    closer.start(20);
    BoxPrompter prompter(window_.get());
    prompter.keep_clear = [&] { return picture; };
    prompter.Message(kAppTitle, QStringLiteral("こんにちは"));
    closer.stop();
    QVERIFY(shown.isValid());
    QVERIFY2(!shown.intersects(picture), qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
  }

  // The guide's key list names every key of the menus, as a keyboard shows it.
  void guideListsEveryKey() {
    const QString path = FindDocument("guide.md", QCoreApplication::applicationDirPath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString guide = QString::fromUtf8(file.readAll());
    const qsizetype from = guide.indexOf(QStringLiteral("## キー操作の一覧"));
    QVERIFY(from >= 0);
    QSet<QString> listed;
    for (const QString& line : guide.mid(from).split('\n')) {
      if (!line.startsWith(QStringLiteral("| "))) continue;
      for (const QString& key : line.section('|', 1, 1).trimmed().split(QStringLiteral("、"))) listed.insert(key);
    }
    // F3 goes to 次を検索 while the find bar is open.
    window_->Action("L2_Find")->trigger();
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (!action->objectName().startsWith(QStringLiteral("L2_"))) continue;  // Qt's own window menus
      for (const QKeySequence& key : action->shortcuts()) {
        QString name = key.toString(QKeySequence::PortableText);
        name.replace(QRegularExpression(QStringLiteral("\\bIns$")), QStringLiteral("Insert"));
        name.replace(QRegularExpression(QStringLiteral("\\bDel$")), QStringLiteral("Delete"));
        QVERIFY2(listed.contains(name), qPrintable(action->objectName() + ": " + name));
      }
    }
  }

  // 命令の追加 from the menu: mid-view when the pointer is elsewhere, below
  // the selection when there is one, and never on another box.
  void addedWhereTheUserLooks() {
    QCursor::setPos(5000, 5000);
    const TaskTable& t = tasks();
    auto overlaps = [&](int slot) {
      const QRectF box(t[slot].left, t[slot].top, kBoxWidth, kBoxHeight);
      for (int i = 0; i < kSlotCount; ++i)
        if (i != slot && !t[i].Free() && box.intersects(QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight)))
          return true;
      return false;
    };
    window_->Action("L2_StateADD")->trigger();
    const int first = t.Selected();
    QVERIFY(first >= 2);
    const QPointF mid = field()->ToField(QRectF(field()->rect()).center());
    QVERIFY2(QLineF(TaskField::Centre(t[first]), mid).length() < 2 * kBoxHeight, "not in the middle of the view");
    QVERIFY(!overlaps(first) && !overlaps(t.Next(first)));
    window_->Action("L2_StateADD")->trigger();  // the first is selected: below it
    const int second = t.Selected();
    QVERIFY(second != first);
    QVERIFY(t[second].top >= t[first].top + kBoxHeight);
    QVERIFY(!overlaps(second) && !overlaps(t.Next(second)));
  }

  void menusAndToolbar() {
    struct Row {
      const char* name;
      const char* caption;
      QKeySequence shortcut;
    };
    const Row rows[] = {
        {"L2_New", "新規作成(&N)", QKeySequence("Ctrl+N")},
        {"L2_Open", "開く(&O)...", QKeySequence("F1")},
        {"L2_Save", "上書き保存(&S)", QKeySequence("F6")},
        {"L2_SaveAS", "名前を付けて保存(&A)...", QKeySequence("F12")},
        {"L2_Exit", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", {}},
        {"L2_Undo", "元に戻す(&U)", QKeySequence("Ctrl+Z")},
        {"L2_Redo", "やり直し(&Y)", QKeySequence("Ctrl+Y")},
        {"L2_StateADD", "命令の追加(&A)", QKeySequence("Shift+Ins")},
        {"L2_StateADDAfter", "選択したタスクの後に追加(&I)", QKeySequence("Ins")},
        {"L2_StateDEL", "命令を削除する(&D)", QKeySequence("Shift+Del")},
        {"L2_DeleteAndJoin", "削除してつなぐ(&J)", QKeySequence("Ctrl+Del")},
        {"L2_JointOFF", "ｼﾞｮｲﾝﾄを外す(&R)", QKeySequence("Del")},
        {"L2_ShowAll", "全体を表示(&H)", QKeySequence("Home")},
        {"L2_TaskMap", "ﾀｽｸﾏｯﾌﾟ(&M)", QKeySequence("F3")},
        {"L2_TaskManager", "ﾀｽｸ管理(&T)", QKeySequence("F4")},
        {"L2_Start", "開始(&S)", QKeySequence("F5")},
        {"L2_AutoRefresh", "画面の自動更新", {}},
    };
    for (const Row& row : rows) {
      QAction* action = window_->Action(row.name);
      QVERIFY2(action, row.name);
      QCOMPARE(action->text(), QString::fromUtf8(row.caption));
      QCOMPARE(action->shortcut(), row.shortcut);
    }
    QStringList keys;
    for (QAction* action : window_->toolbar()->actions())
      keys << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    QCOMPARE(keys,
             QStringList({"Tool_New", "Tool_Open", "Tool_Save", "|", "Tool_StateADD", "Tool_StateDEL", "Tool_JointOFF",
                          "|", "Tool_Undo", "Tool_Redo", "|", "Tool_Start", "|", "Tool_TaskMap", "Tool_TaskManager"}));
    QCOMPARE(window_->Action("Tool_Start")->toolTip(), QStringLiteral("開始"));
    QVERIFY(!window_->Action("Tool_Start")->icon().isNull());
    // The button is out of reach whenever the menu's 開始 is (while a run goes).
    window_->Action("L2_Start")->setEnabled(false);
    QVERIFY(!window_->Action("Tool_Start")->isEnabled());
    window_->Action("L2_Start")->setEnabled(true);
    QVERIFY(window_->Action("Tool_Start")->isEnabled());
    // The usual desktop keys come second, so the menus still show the program's own.
    const std::pair<const char*, QList<QKeySequence>> all_keys[] = {
        {"L2_Redo", {QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}},
        {"L2_Open", {QKeySequence("F1"), QKeySequence("Ctrl+O")}},
        {"L2_Save", {QKeySequence("F6"), QKeySequence("Ctrl+S")}},
        {"L2_SaveAS", {QKeySequence("F12"), QKeySequence("Ctrl+Shift+S")}},
    };
    for (const auto& [name, keys] : all_keys) QCOMPARE(window_->Action(name)->shortcuts(), keys);
    // No key is taken twice.
    QSet<QKeySequence> taken;
    for (QAction* action : window_->findChildren<QAction*>())
      for (const QKeySequence& key : action->shortcuts()) {
        QVERIFY2(!taken.contains(key), qPrintable(key.toString()));
        taken.insert(key);
      }
    QVERIFY(window_->Action("Tool_TaskMap")->isCheckable());
    QVERIFY(window_->Action("Tool_TaskManager")->isCheckable());

    // Within one menu no two items share their underlined letter.
    for (QMenu* menu : window_->menuBar()->findChildren<QMenu*>()) {
      QSet<QChar> letters;
      for (const QAction* action : menu->actions()) {
        const qsizetype at = action->text().indexOf(QStringLiteral("(&"));
        if (at < 0) continue;
        const QChar letter = action->text().at(at + 2).toUpper();
        QVERIFY2(!letters.contains(letter), qPrintable(menu->title() + ": " + action->text()));
        letters.insert(letter);
      }
    }

    // Toggling the check mark twice sets it again.
    window_->Action("L2_AutoRefresh")->trigger();
    QVERIFY(!window_->AutoRefresh());
    window_->Action("L2_AutoRefresh")->trigger();
    QVERIFY(window_->AutoRefresh());
  }

  // The palette is built from the catalogue: twelve buttons holding the 47
  // instructions in order.
  void paletteMenus() {
    const auto buttons = window_->instructionPalette()->findChildren<QToolButton*>(QRegularExpression("^Palette\\d+$"),
                                                                                   Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 12);
    QStringList items;
    for (int b = 1; b <= 12; ++b) {
      auto* button = window_->instructionPalette()->findChild<QToolButton*>(QStringLiteral("Palette%1").arg(b));
      QVERIFY(!button->icon().isNull());
      for (QAction* item : button->menu()->actions()) items << item->data().toString();
    }
    QStringList expected;
    for (const auto& info : Catalogue()) expected << info.mnemonic;
    QCOMPARE(items.size(), 47);
    QCOMPARE(items, expected);
    auto* flow = window_->instructionPalette()->findChild<QToolButton*>("Palette3");
    QCOMPARE(flow->menu()->actions().first()->text(), QStringLiteral("ﾗﾍﾞﾙの新規作成"));
  }

  void paletteChoice() {
    QAction* mov = window_->findChild<QAction*>("Palette_MOV");
    QVERIFY(mov);
    // No selection: hidden palette, a beep, no dialog.
    mov->trigger();
    QCOMPARE(ui_->beeps, 1);
    QVERIFY(ui_->dialogs.isEmpty());
    QVERIFY(!window_->PaletteShown());

    window_->AddTaskAt(std::nullopt);  // NOP in slot 2 on top at (0, 0)
    Press(field(), {20, 20}, Qt::LeftButton);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(window_->PaletteShown());
    mov->trigger();
    QCOMPARE(ui_->dialogs, QStringList{"MOV"});
    QCOMPARE(ui_->beeps, 1);
  }

  // Any button selects the box on top; the palette is shown for every task
  // but the start task and joints.
  void selectionByPress() {
    tasks()[0].left = 300;  // uncover the joint in slot 1
    Press(field(), {10, 10}, Qt::RightButton);
    QCOMPARE(tasks().Selected(), 1);
    QCOMPARE(tasks()[1].left, 0.f);  // the right button does not drag
    tasks()[1].left = 600;           // joints are drawn above tasks: out of the way
    QVERIFY(!window_->PaletteShown());

    window_->AddTaskAt(std::nullopt);  // slots 2 and 3 at (0, 0), the task on top
    Press(field(), {10, 10}, Qt::MiddleButton);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(window_->PaletteShown());
    QVERIFY(tasks()[2].highlighted && !tasks()[1].highlighted);

    Press(field(), {310, 10}, Qt::LeftButton);
    QCOMPARE(tasks().Selected(), 0);
    QVERIFY(!window_->PaletteShown());

    // A press on the empty canvas selects nothing new.
    Press(field(), {500, 300}, Qt::LeftButton);
    QCOMPARE(tasks().Selected(), 0);
  }

  // A drag starts past the system's drag distance, and the box keeps its
  // offset to the pointer; the joint tucked under it stays and shows.
  void dragKeepsTheGrabOffset() {
    window_->AddTaskAt(std::nullopt);  // slot 2 on top at (0, 0), its joint 3 tucked under it
    const int steps = window_->document().undoStack().count();
    const double near = QApplication::startDragDistance() - 1;
    Drag(field(), {200, 40}, {200 + near, 40});  // a click that moves a little
    QCOMPARE(tasks()[2].left, 0.f);
    QCOMPARE(window_->document().undoStack().count(), steps);
    Drag(field(), {200, 40}, {300, 250});  // grabbed near its right edge
    QCOMPARE(tasks()[2].left, 100.f);
    QCOMPARE(tasks()[2].top, 210.f);
    QCOMPARE(tasks()[3].left, 0.f);
    QCOMPARE(tasks()[3].top, 0.f);
    QCOMPARE(window_->document().undoStack().count(), steps + 1);
    QCOMPARE(tasks()[0].left, 0.f);
    // A tucked joint is pulled out by its handle and hangs under the pointer.
    window_->AddTaskAt(std::nullopt);  // task 4 and its joint 5 at (0, 0)
    Drag(field(), {108, kBoxHeight + 5}, {300, 420});
    QCOMPARE(QPointF(tasks()[5].left, tasks()[5].top), QPointF(300 - kBoxWidth / 2.0, 428));
    QCOMPARE(QPointF(tasks()[4].left, tasks()[4].top), QPointF(0, 0));

    // A drag with another button also held moves nothing.
    Mouse(field(), QEvent::MouseButtonPress, {300, 250}, Qt::LeftButton, Qt::LeftButton);
    Mouse(field(), QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    Mouse(field(), QEvent::MouseButtonRelease, {100, 100}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(tasks()[2].left, 100.f);
  }

  // A joint dropped with the pointer anywhere on a task's box, or a few
  // pixels off it, attaches its chain to that task.
  void dropOnOrNearABox_data() {
    QTest::addColumn<QPointF>("at");  // from the task's top-left corner
    QTest::addColumn<bool>("links");
    QTest::newRow("top-left inside") << QPointF(1, 1) << true;
    QTest::newRow("far corner inside") << QPointF(kBoxWidth - 1, kBoxHeight - 1) << true;
    QTest::newRow("5 right of it") << QPointF(kBoxWidth + 5, 20) << true;
    QTest::newRow("4 above it") << QPointF(100, -4) << true;
    QTest::newRow("9 below it") << QPointF(100, kBoxHeight + 9) << false;
    QTest::newRow("12 left of it") << QPointF(-12, 20) << false;
  }
  void dropOnOrNearABox() {
    QFETCH(QPointF, at);
    QFETCH(bool, links);
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    tasks()[0].top = 100;              // the start task's joint 1 stays at (0, 0), uncovered
    tasks()[2].left = tasks()[2].top = 300.5f;
    tasks()[3].left = 600;
    window_->document().AnnounceReset();
    const QPointF to = QPointF(300.5, 300.5) + at;
    Drag(field(), {10, 10}, to);
    QCOMPARE(tasks()[0].link, links ? QStringLiteral("2") : QStringLiteral("1"));
    QCOMPARE(tasks()[1].Free(), links);
    if (!links) QCOMPARE(tasks()[1].left, float(to.x() - 10));  // it keeps its grip
  }

  void dropOnStartTaskIsRefused() {
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    tasks()[2].left = 400;
    tasks()[3].left = 400, tasks()[3].top = 100;
    // Joint 3 dropped right onto the start task's corner: slot 0 never takes a link.
    Drag(field(), {410, 110}, {108.5 + 2, 24.5 + 2});
    QCOMPARE(tasks()[2].link, QStringLiteral("3"));
    QVERIFY(!tasks()[3].Free());
  }

  // A drag with the middle button, or with Space held, pans: anywhere,
  // over boxes too.
  void panMovesOnlyTasks() {
    window_->AddTaskAt(std::nullopt);
    tasks()[2].left = 350;
    tasks()[5].left = 7;  // a free slot not yet reset
    Drag(field(), {500, 400}, {520, 395}, Qt::MiddleButton);
    field()->setFocus();
    QTest::keyPress(field(), Qt::Key_Space);
    Drag(field(), {360, 10}, {370, 5});
    QTest::keyRelease(field(), Qt::Key_Space);
    QCOMPARE(tasks()[0].left, 30.f);
    QCOMPARE(tasks()[0].top, -10.f);
    QCOMPARE(tasks()[2].left, 380.f);
    QCOMPARE(tasks()[3].top, -10.f);
    QCOMPARE(tasks()[5].left, 7.f);
    QCOMPARE(tasks()[5].top, 0.f);
  }

  void refreshResetsFreedSlots() {
    window_->AddTaskAt(std::nullopt);
    tasks()[2].left = 40, tasks()[2].highlighted = true;
    tasks()[2].text.clear();  // freed
    QCOMPARE(tasks()[2].link, QStringLiteral("3"));
    QTRY_VERIFY_WITH_TIMEOUT(tasks()[2].link == "-1", 500);  // the 100 ms timer
    QCOMPARE(tasks()[2].left, 0.f);
    QVERIFY(!tasks()[2].highlighted);
    QCOMPARE(tasks()[3].link, QStringLiteral("-1"));
    QCOMPARE(tasks()[3].text, kJointText);
  }

  void taskFieldRefusesToClose() {
    QVERIFY(!window_->fieldWindow()->close());
    QCOMPARE(ui_->beeps, 1);
    QVERIFY(window_->fieldWindow()->isVisible());
  }

  void editCommands() {
    window_->Action("Tool_StateADD")->trigger();
    QCOMPARE(tasks()[2].text, kNopText);
    tasks().Select(2);
    window_->ShowPaletteFor(2);
    QVERIFY(window_->PaletteShown());
    window_->Action("L2_StateDEL")->trigger();
    QVERIFY(tasks()[2].Free() && tasks()[3].Free());
    QVERIFY(!window_->PaletteShown());
    // The start task cannot be deleted: no box, nothing changes.
    tasks().Select(0);
    window_->Action("Tool_StateDEL")->trigger();
    QVERIFY(ui_->prompts.boxes.empty());
  }

  // ---- File commands ----

  // New on a program without unsaved changes asks whether to discard the
  // work; with unsaved changes it asks whether to save them instead.
  void newAsksFirst() {
    ui_->prompts.answer = false;
    window_->Action("Tool_New")->trigger();
    QCOMPARE(ui_->Texts(), QStringList{"作業内容を全て削除しますか"});
    QCOMPARE(ui_->prompts.boxes[0].title, QStringLiteral("Tavrin"));
    QCOMPARE(ui_->save_questions, 0);

    window_->AddTaskAt(std::nullopt);
    ui_->prompts.boxes.clear();
    ui_->save_answer = SaveAnswer::Cancel;
    window_->Action("Tool_New")->trigger();
    QCOMPARE(ui_->save_questions, 1);
    QVERIFY(ui_->prompts.boxes.empty());
    QCOMPARE(tasks()[2].text, kNopText);

    ui_->save_answer = SaveAnswer::Discard;
    window_->Action("L2_New")->trigger();
    QCOMPARE(ui_->save_questions, 2);
    QVERIFY(ui_->prompts.boxes.empty());
    QVERIFY(tasks()[2].Free());
    QCOMPARE(tasks()[0].link, QStringLiteral("1"));
    QCOMPARE(window_->windowTitle(), kTitleStart + "無題.tvr" + "[*]");
    QVERIFY(!window_->Action("L2_Save")->isEnabled());
    QVERIFY(!window_->document().Modified());
    QVERIFY(!window_->Action("L2_Undo")->isEnabled());
  }

  void openFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("prog.tvr");
    TaskTable saved;
    QVERIFY(saved.AddTask());
    saved[2].left = 123;
    QVERIFY(WriteProgramFile(saved, path).ok());

    // Cancelled dialog: nothing.
    window_->Action("L2_Open")->trigger();
    QVERIFY(ui_->prompts.boxes.empty());

    // A missing file.
    ui_->open_names = {dir.filePath("none.tvr")};
    window_->Open();
    QCOMPARE(ui_->Texts(), QStringList{"ファイルが存在しません"});

    // No to the question.
    ui_->prompts.boxes.clear();
    ui_->open_names = {path};
    ui_->prompts.answer = false;
    window_->Open();
    QCOMPARE(ui_->Texts(), QStringList{"作業内容を全て削除しますか"});
    QVERIFY(tasks()[2].Free());

    // The file goes while the question is up.
    ui_->prompts.boxes.clear();
    const QString gone = dir.filePath("gone.tvr");
    QVERIFY(QFile::copy(path, gone));
    ui_->open_names = {gone};
    ui_->prompts.answer = true;
    ui_->prompts.while_asking = [&] { QFile::remove(gone); };
    window_->Open();
    ui_->prompts.while_asking = nullptr;
    QCOMPARE(ui_->Texts(), QStringList({"作業内容を全て削除しますか", "ファイルが削除されています"}));
    QVERIFY(!window_->Action("L2_Save")->isEnabled());

    // Yes: the program is read, Save enabled, the palette hidden.
    ui_->prompts.boxes.clear();
    window_->ShowPaletteFor(2);
    tasks()[2].text = kNopText;
    window_->ShowPaletteFor(2);
    ui_->open_names = {path};
    window_->Action("Tool_Open")->trigger();
    QCOMPARE(tasks()[2].left, 123.f);
    QCOMPARE(window_->windowTitle(), kTitleStart + path + "[*]");
    QVERIFY(window_->Action("L2_Save")->isEnabled());
    QVERIFY(window_->Action("Tool_Save")->isEnabled());
    QVERIFY(!window_->PaletteShown());
  }

  // A file that is no program leaves the program, its title and Save alone.
  void openRefusedFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("bad.tvr");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a program\r\n");
    file.close();
    window_->AddTaskAt(std::nullopt);
    ui_->open_names = {path};
    ui_->save_answer = SaveAnswer::Discard;
    window_->Open();
    QCOMPARE(ui_->save_questions, 1);
    QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
    QCOMPARE(ui_->prompts.boxes[0].title, QStringLiteral("Tavrin"));
    QVERIFY(!ui_->prompts.boxes[0].text.isEmpty());
    QCOMPARE(tasks()[2].text, kNopText);
    QCOMPARE(window_->windowTitle(), kTitleStart + "無題.tvr" + "[*]");
    QVERIFY(!window_->Action("L2_Save")->isEnabled());
  }

  void saveAs() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tvr");
    // Cancelled: nothing.
    window_->Action("L2_SaveAS")->trigger();
    QVERIFY(!QFile::exists(path));
    QVERIFY(!window_->Action("L2_Save")->isEnabled());

    ui_->save_names = {path};
    window_->SaveAs();
    QVERIFY(ui_->prompts.boxes.empty());  // a new file needs no question
    QVERIFY(QFile::exists(path));
    QCOMPARE(window_->windowTitle(), kTitleStart + path + "[*]");
    QVERIFY(window_->Action("L2_Save")->isEnabled());
    QVERIFY(window_->Action("Tool_Save")->isEnabled());

    // An existing file and No: nothing written, nothing changed.
    const QString other = dir.filePath("b.tvr");
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    ui_->save_names = {other};
    ui_->prompts.answer = false;
    window_->SaveAs();
    QCOMPARE(ui_->Texts(), QStringList{"ファイルは既に存在します\r\n上書きしますか？"});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep"));
    file.close();
    QCOMPARE(window_->windowTitle(), kTitleStart + path + "[*]");

    // Yes overwrites.
    ui_->save_names = {other};
    ui_->prompts.answer = true;
    window_->SaveAs();
    QCOMPARE(QFileInfo(other).size(), QFileInfo(path).size());
    QCOMPARE(window_->windowTitle(), kTitleStart + other + "[*]");
  }

  void save() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tvr");
    ui_->save_names = {path};
    window_->SaveAs();
    window_->AddTaskAt(std::nullopt);
    window_->Action("Tool_Save")->trigger();
    TaskTable read;
    QVERIFY(ReadProgramFile(read, path).ok());
    QCOMPARE(read[2].text, kNopText);

    // The file was deleted behind our back.
    QFile::remove(path);
    window_->Action("L2_Save")->trigger();
    QCOMPARE(ui_->Texts(), QStringList{"保存に失敗しました"});
    QVERIFY(!QFile::exists(path));
  }

  // A task text that code page 932 cannot store: the message is shown and
  // the file on disk stays as it was.
  void refusedWriteKeepsOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tvr");
    ui_->save_names = {path};
    window_->SaveAs();
    const qint64 before = QFileInfo(path).size();
    window_->AddTaskAt(std::nullopt);
    tasks()[2].text = QStringLiteral("NOP：\U0001F600");
    window_->Save();
    QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
    QCOMPARE(ui_->prompts.boxes[0].title, QStringLiteral("Tavrin"));
    QCOMPARE(QFileInfo(path).size(), before);

    const QString other = dir.filePath("b.tvr");
    ui_->save_names = {other};
    window_->SaveAs();
    QCOMPARE(ui_->prompts.boxes.size(), size_t(2));
    QVERIFY(!QFile::exists(other));
    QCOMPARE(window_->windowTitle(), kTitleStart + path + "[*]");
  }

  // ---- Undo, redo and the save question ----

  // The program as Save would write it.
  QByteArray Saved() {
    QByteArray bytes;
    if (!SerializeProgram(tasks(), bytes).ok()) qFatal("program not serialisable");
    return bytes;
  }

  // Every edit is one step; undoing it gives back the very bytes the file
  // had before, redoing it the bytes after.
  void undoRestoresEveryEdit_data() {
    QTest::addColumn<QString>("edit");
    for (const char* e : {"add", "add after", "delete", "detach", "palette", "double-click", "drag", "drop"})
      QTest::newRow(e) << QString(e);
  }
  void undoRestoresEveryEdit() {
    QFETCH(QString, edit);
    // start 0 -> task 2 -> joint 3 below it; task 4 -> joint 5 to the right.
    window_->AddTaskAt(std::nullopt);
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[0].link = "2", t[1].text.clear();
    t[2].top = 100, t[3].top = 200;
    t[4].left = t[5].left = 300;
    window_->document().AnnounceReset();
    QUndoStack& stack = window_->document().undoStack();
    stack.clear();
    const QByteArray before = Saved();

    auto select = [&](int slot) {
      window_->document().Select(slot);
      window_->ShowPaletteFor(slot);
    };
    if (edit == "add") window_->Action("L2_StateADD")->trigger();
    if (edit == "add after") select(2), window_->Action("L2_StateADDAfter")->trigger();
    if (edit == "delete") select(4), window_->Action("L2_StateDEL")->trigger();
    if (edit == "detach") select(0), window_->Action("L2_JointOFF")->trigger();
    if (edit == "palette") {
      select(2);
      ui_->written = TaskText("VAR", {{"S1", "a"}});
      window_->findChild<QAction*>("Palette_VAR")->trigger();
    }
    if (edit == "double-click") {
      ui_->written = TaskText("VAR", {{"S1", "b"}});
      QTest::mouseDClick(field(), Qt::LeftButton, {}, QPoint(100, 120));
    }
    if (edit == "drag") Drag(field(), {400, 20}, {500, 300});
    if (edit == "drop") Drag(field(), {100, 220}, {300 + 108.5, 24.5});  // joint 3 onto task 4

    const QByteArray after = Saved();
    QVERIFY2(after != before, "the edit changed nothing");
    QCOMPARE(stack.count(), 1);  // one step, however many moves
    QVERIFY(window_->document().Modified());
    QVERIFY(window_->isWindowModified());  // the title's "*"
    QVERIFY(window_->Action("L2_Undo")->isEnabled() && window_->Action("Tool_Undo")->isEnabled());
    QVERIFY(!window_->Action("L2_Redo")->isEnabled());
    window_->Action("L2_Undo")->trigger();
    QVERIFY(Saved() == before);
    QVERIFY(!window_->document().Modified());
    QVERIFY(!window_->isWindowModified());
    QVERIFY(!window_->Action("L2_Undo")->isEnabled());
    QVERIFY(window_->Action("Tool_Redo")->isEnabled());
    window_->Action("L2_Redo")->trigger();
    QVERIFY(Saved() == after);
    if (edit == "drop") QCOMPARE(t[2].link, QStringLiteral("4"));
  }

  // Undo after a refresh has reset freed slots still gives back the task.
  void undoAfterTheFreeSlotReset() {
    window_->AddTaskAt(std::nullopt);
    tasks()[2].left = 250, tasks()[3].left = 250;
    window_->document().AnnounceReset();
    window_->document().undoStack().clear();
    const QByteArray before = Saved();
    window_->document().Select(2);
    window_->DeleteTask();
    QTRY_COMPARE_WITH_TIMEOUT(tasks()[2].left, 0.f, 500);  // the 100 ms refresh
    window_->Undo();
    QVERIFY(Saved() == before);
    QCOMPARE(tasks()[2].text, kNopText);
  }

  // Open and New start the stack afresh; a run, even one whose merge
  // replaced its program, leaves the edited program and its stack alone.
  void stackClearedByLoads() {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.tvr");
    QVERIFY(WriteProgramFile(TaskTable{}, path).ok());
    ProgramDocument& document = window_->document();
    window_->AddTaskAt(std::nullopt);
    const QByteArray edited = Saved();
    Program& run = document.BeginRun();
    // What a merge does to the run's program after reading the file.
    run.tasks.Clear();
    run.SetPath(path);
    document.RunProgramReplaced();
    QVERIFY(document.shown()[0].Free());
    QCOMPARE(document.shownPath(), path);
    document.EndRun();
    QVERIFY(document.undoStack().canUndo() && document.Modified());
    QVERIFY(Saved() == edited);
    QCOMPARE(document.shownPath(), Program::kUntitled);
    QCOMPARE(window_->windowTitle(), kTitleStart + Program::kUntitled + "[*]");

    window_->AddTaskAt(std::nullopt);
    ui_->open_names = {path};
    ui_->save_answer = SaveAnswer::Discard;
    window_->Open();
    QVERIFY(!document.undoStack().canUndo() && !document.Modified());
    QVERIFY(!window_->Action("L2_Undo")->isEnabled());
  }

  // The question comes wherever unsaved changes would be lost: はい saves
  // (through Save As for an untitled program) and goes on only when the
  // file was written, いいえ goes on, キャンセル goes back.
  void saveQuestion_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("save_fails");
    for (const char* command : {"exit", "close", "new", "open"}) {
      QTest::newRow(qPrintable(QString(command) + " はい")) << QString(command) << int(SaveAnswer::Save) << false;
      QTest::newRow(qPrintable(QString(command) + " いいえ")) << QString(command) << int(SaveAnswer::Discard) << false;
      QTest::newRow(qPrintable(QString(command) + " キャンセル"))
          << QString(command) << int(SaveAnswer::Cancel) << false;
      QTest::newRow(qPrintable(QString(command) + " はい, save fails"))
          << QString(command) << int(SaveAnswer::Save) << true;
    }
  }
  void saveQuestion() {
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, save_fails);
    QTemporaryDir dir;
    const QString other = dir.filePath("other.tvr");
    QVERIFY(WriteProgramFile(TaskTable{}, other).ok());
    const QString saved = dir.filePath("saved.tvr");
    // A save that fails: the chosen name is a folder.
    QVERIFY(QDir(dir.path()).mkdir("folder.tvr"));
    ui_->save_names = {save_fails ? dir.filePath("folder.tvr") : saved};
    ui_->open_names = {other};
    ui_->save_answer = SaveAnswer(answer);
    window_->AddTaskAt(std::nullopt);
    const QByteArray edited = Saved();

    bool went_on = false;
    if (command == "exit") {
      window_->Action("L2_Exit")->trigger();
      went_on = !window_->isVisible();
    }
    if (command == "close") went_on = window_->close();
    if (command == "new") {
      window_->New();
      went_on = tasks()[2].Free();
    }
    if (command == "open") {
      window_->Open();
      went_on = window_->program().path() == other;
    }
    QCOMPARE(ui_->save_questions, 1);
    const bool goes_on = answer == int(SaveAnswer::Discard) || (answer == int(SaveAnswer::Save) && !save_fails);
    QCOMPARE(went_on, goes_on);
    QCOMPARE(QFile::exists(saved), answer == int(SaveAnswer::Save) && !save_fails);
    if (QFile::exists(saved)) {
      QFile file(saved);
      QVERIFY(file.open(QIODevice::ReadOnly));
      QVERIFY(file.readAll() == edited);
    }
    if (!goes_on) {
      QVERIFY(window_->isVisible());
      QVERIFY(Saved() == edited);
      QVERIFY(window_->document().Modified());
    }
    if (save_fails) QCOMPARE(ui_->prompts.boxes.size(), size_t(1));  // why it failed
  }

  // Without unsaved changes nothing is asked on closing, and a saved
  // program is no longer unsaved.
  void noQuestionWhenSaved() {
    QVERIFY(window_->close());
    window_->show();
    QTemporaryDir dir;
    window_->AddTaskAt(std::nullopt);
    ui_->save_names = {dir.filePath("a.tvr")};
    window_->SaveAs();
    QVERIFY(!window_->document().Modified());
    QVERIFY(window_->close());
    QCOMPARE(ui_->save_questions, 0);
  }

  // ---- Painting ----

  // A refresh with nothing moving paints nothing; a marker in the open
  // paints only around itself.
  void refreshPaintsOnlyWhatMoves() {
    QTest::qWait(250);  // the first paints are done
    const int settled = field()->PaintCount();
    QTest::qWait(450);  // four refreshes: the start task covers its joint and its marker
    QCOMPARE(field()->PaintCount(), settled);

    Drag(field(), {100, 20}, {400, 300});  // the start task away from its joint
    const int moving = field()->PaintCount();
    QTRY_VERIFY_WITH_TIMEOUT(field()->PaintCount() > moving + 1, 1000);
    int area = 0;
    for (const QRect& r : field()->LastPainted()) area += r.width() * r.height();
    QVERIFY2(area > 0 && area <= 2 * 16 * 16, qPrintable(QString::number(area)));
  }

  // What the canvas shows after edits drawn piece by piece is what a
  // drawing from scratch shows.
  void piecewiseDrawingMatchesAFreshOne() {
    window_->AddTaskAt(std::nullopt);
    window_->AddTaskAt(std::nullopt);
    Drag(field(), {100, 20}, {300, 200});  // task 4 (on top) away
    Drag(field(), {100, 20}, {150, 330});  // task 2 away
    Drag(field(), {100, 20}, {450, 100});  // joint 5 onto nothing
    window_->document().Select(2);
    window_->DeleteTask();
    window_->Undo();
    Press(field(), {300, 200}, Qt::LeftButton);
    QTest::qWait(50);
    const QImage piecewise = field()->grab().toImage();
    window_->document().AnnounceReset();
    const QImage fresh = field()->grab().toImage();
    QVERIFY(piecewise == fresh);
  }

  // ---- Quicker editing ----

  // Added after a task in the middle of a chain: start -> 2 -> 4 -> joint 5
  // becomes start -> 2 -> new -> 4 -> joint 5, the new task just below 2
  // and selected.
  // The field following a run moves the view only: no undo step, and an
  // undo afterwards keeps the boxes where they stand relative to each other.
  void followingARunLeavesTheStackAlone() {
    ProgramDocument& doc = window_->document();
    window_->AddTaskAt(std::nullopt);  // one step: a task and its joint at the top-left corner
    const int steps = doc.undoStack().count();
    doc.ShiftView(QPointF(-300, 120));
    QCOMPARE(doc.undoStack().count(), steps);
    QCOMPARE(doc.tasks()[0].left, -300.0f);
    doc.undoStack().undo();  // the added pair goes; the start task stays shifted
    QVERIFY(doc.tasks()[2].Free());
    QCOMPARE(doc.tasks()[0].left, -300.0f);
    QCOMPARE(doc.tasks()[0].top, 120.0f);
    doc.undoStack().redo();  // it comes back beside the shifted start task
    QCOMPARE(doc.tasks()[2].left - doc.tasks()[0].left, 0.0f);
    QCOMPARE(doc.tasks()[2].top - doc.tasks()[0].top, 0.0f);
  }

  void addAfterInTheMiddle() {
    window_->AddTaskAt(std::nullopt);
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[0].link = "2", t[1].text.clear();
    t[2].link = "4", t[3].text.clear();
    t[2].left = 40.4f, t[2].top = 60;
    window_->document().AnnounceReset();
    window_->document().undoStack().clear();
    window_->document().Select(2);
    window_->Action("L2_StateADDAfter")->trigger();
    const int added = 1;  // the lowest free slot
    QCOMPARE(t[added].text, kNopText);
    QCOMPARE(t[2].link, QStringLiteral("1"));
    QCOMPARE(t[added].link, QStringLiteral("4"));
    QCOMPARE(t[added].left, 40.f);
    QVERIFY(t[added].top > 60 + kBoxHeight - 1 && t[added].top < 60 + 2 * kBoxHeight);
    QCOMPARE(t.Selected(), added);
    QVERIFY(window_->PaletteShown());
    QCOMPARE(t.StackingOrder().back(), added);

    // Refused with a beep after a joint and without a selection.
    window_->document().Select(5);
    window_->AddTaskAfter();
    QCOMPARE(ui_->beeps, 1);
    window_->document().Select(-1);
    window_->AddTaskAfter();
    QCOMPARE(ui_->beeps, 2);
    QCOMPARE(window_->document().undoStack().count(), 1);

    // With no free slot: the message of 命令の追加.
    for (int i = 0; i < kSlotCount; ++i)
      if (t[i].Free()) t[i].text = kNopText, t[i].link = QString::number(i);
    window_->document().Select(2);
    window_->AddTaskAfter();
    QCOMPARE(ui_->Texts(), QStringList{"タスクの空きスペースがありません"});
    QCOMPARE(ui_->beeps, 2);
  }

  // 削除してつなぐ on the program document: what each case leaves, the
  // refusals that change nothing, and undo giving back the very same program.
  void deleteAndJoin() {
    const QString joint_refusal = "削除できません\r\n\r\n[理由]\r\nジョイントである";
    const QString loop_refusal = "削除できません\r\n\r\n[理由]\r\nつなぐと命令が自分自身か互いに接続される";
    const QString no_successor = "削除できません\r\n\r\n[理由]\r\nつなぐ先の命令がない";
    constexpr int kFree = -2, kJoint = -1;
    struct Row {
      const char* name;
      std::vector<std::pair<int, int>> links;  // slot and its link; -1 makes a joint
      int selected;
      bool deletes;
      QString message;                         // the refusal shown, if any
      std::vector<std::pair<int, int>> after;  // slot and its link, kFree or kJoint
    };
    const Row rows[] = {
        {"middle of a chain",
         {{0, 2}, {2, 3}, {3, 4}, {4, 1}, {1, -1}},
         3,
         true,
         {},
         {{0, 2}, {2, 4}, {3, kFree}, {4, 1}, {1, kJoint}}},
        {"successor is its joint", {{0, 2}, {2, 3}, {3, -1}}, 2, true, {}, {{0, 3}, {2, kFree}, {3, kJoint}}},
        {"two predecessors",
         {{0, 2}, {2, 4}, {3, 4}, {4, 5}, {5, 1}, {1, -1}},
         4,
         true,
         {},
         {{2, 5}, {3, 5}, {4, kFree}, {5, 1}}},
        // The first predecessor takes the joint, the other a fresh one (the
        // lowest free slot: the one just freed).
        {"two predecessors, successor is its joint",
         {{0, 2}, {2, 4}, {3, 4}, {4, 1}, {1, -1}},
         4,
         true,
         {},
         {{2, 1}, {1, kJoint}, {3, 4}, {4, kJoint}}},
        {"heads a chain", {{0, 1}, {1, -1}, {2, 3}, {3, -1}}, 2, true, {}, {{0, 1}, {2, kFree}, {3, kFree}}},
        {"start task", {{0, 2}, {2, 1}, {1, -1}}, 0, false, {}, {}},
        {"joint", {{0, 2}, {2, 1}, {1, -1}}, 1, false, joint_refusal, {}},
        {"no selection", {{0, 2}, {2, 1}, {1, -1}}, -1, false, {}, {}},
        {"loop of three", {{0, 2}, {2, 3}, {3, 4}, {4, 2}}, 3, false, loop_refusal, {}},
        {"link to a free slot", {{0, 2}, {2, 7}}, 2, false, no_successor, {}},
    };
    for (const Row& row : rows) {
      Program program;
      ProgramDocument document{program};
      RecordingPrompter prompts;
      TaskTable& t = program.tasks;
      t.Clear();
      for (const auto& [slot, link] : row.links) {
        TaskRecord& r = t[slot];
        r.text = slot == 0 ? kStartText : link < 0 ? kJointText : TaskText("VAR", {{"S1", QString("v%1").arg(slot)}});
        r.link = QString::number(link);
        r.left = 20.5f + 230 * float(slot % 2);
        r.top = 20 + 60 * float(slot);
      }
      document.AnnounceReset();
      document.Select(row.selected);
      QByteArray before;
      QVERIFY(SerializeProgram(t, before).ok());

      QCOMPARE(document.DeleteAndJoin(prompts), row.deletes);
      QByteArray after;
      QVERIFY(SerializeProgram(t, after).ok());
      const std::vector<RecordingPrompter::Box> told =
          row.message.isEmpty() ? std::vector<RecordingPrompter::Box>{}
                                : std::vector<RecordingPrompter::Box>{{QStringLiteral("Tavrin"), row.message}};
      QVERIFY2(prompts.boxes == told, row.name);
      if (!row.deletes) {
        QVERIFY2(after == before, row.name);
        QVERIFY2(!document.undoStack().canUndo(), row.name);
        continue;
      }
      for (const auto& [slot, link] : row.after) {
        const TaskRecord& r = t[slot];
        if (link == kFree)
          QVERIFY2(r.Free(), qPrintable(QString("%1: slot %2 not free").arg(row.name).arg(slot)));
        else if (link == kJoint)
          QVERIFY2(r.IsJoint() && r.link == "-1", qPrintable(QString("%1: slot %2 no joint").arg(row.name).arg(slot)));
        else
          QVERIFY2(!r.Free() && r.link == QString::number(link),
                   qPrintable(QString("%1: slot %2 links to %3").arg(row.name).arg(slot).arg(r.link)));
      }
      QCOMPARE(document.undoStack().count(), 1);
      QCOMPARE(document.undoStack().undoText(), QStringLiteral("削除してつなぐ"));
      document.undoStack().undo();
      QByteArray undone;
      QVERIFY(SerializeProgram(t, undone).ok());
      QVERIFY2(undone == before, row.name);
      document.undoStack().redo();
      QByteArray redone;
      QVERIFY(SerializeProgram(t, redone).ok());
      QVERIFY2(redone == after, row.name);
    }
  }

  // Ctrl+Delete deletes and joins; the palette goes with the selection.
  void deleteAndJoinByKey() {
    TaskTable& t = tasks();
    Chain(t, {TaskText("VAR", {{"S1", "a"}}), TaskText("VAR", {{"S1", "b"}})});  // 0 -> 1 -> 2 -> 3 (joint)
    window_->document().AnnounceReset();
    window_->document().Select(1);
    window_->ShowPaletteFor(1);
    QVERIFY(window_->PaletteShown());
    window_->activateWindow();
    QTest::keyClick(window_.get(), Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(t[1].Free());
    QCOMPARE(t[0].link, QStringLiteral("2"));
    QVERIFY(!window_->PaletteShown());
    QVERIFY(ui_->prompts.boxes.empty());
  }

  // A double-click opens the box's own dialog filled from its text; the
  // start task, joints and texts that follow no template beep.
  void doubleClickOpensTheDialog() {
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[2].left = 300;
    t[2].text = TaskText("MOV", {{"S1", "a"}}, "number").replace("[  ]", "[ 4 ]");
    window_->document().AnnounceReset();
    ui_->written = TaskText("MOV", {{"S1", "a"}}, "number").replace("[  ]", "[ 5 ]");
    QTest::mouseDClick(field(), Qt::LeftButton, {}, QPoint(400, 20));
    QCOMPARE(ui_->dialogs, QStringList{"MOV"});
    QCOMPARE(ui_->filled_from, QStringList{TaskText("MOV", {{"S1", "a"}}, "number").replace("[  ]", "[ 4 ]")});
    QCOMPARE(t[2].text, *ui_->written);
    QCOMPARE(t.Selected(), 2);

    QTest::mouseDClick(field(), Qt::LeftButton, {}, QPoint(100, 20));  // the start task
    QCOMPARE(ui_->beeps, 1);
    t[2].text = QStringLiteral("MOV：手で書いた");
    QTest::mouseDClick(field(), Qt::LeftButton, {}, QPoint(400, 20));
    QCOMPARE(ui_->beeps, 2);
    QCOMPARE(ui_->dialogs.size(), 1);
  }

  // While a joint is dragged, the task a drop would attach it to is
  // outlined; a place the rules refuse outlines nothing.
  void dropTargetOutlined() {
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    TaskTable& t = tasks();
    t[0].top = 300;
    t[1].left = 500;  // the start task's joint
    t[2].left = 200, t[2].top = 100;
    t[3].left = 200, t[3].top = 150;
    window_->document().AnnounceReset();
    auto drag_to = [&](QPointF from, QPointF corner) {
      Mouse(field(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
      Mouse(field(), QEvent::MouseMove, corner + QPointF(108.5, 24.5), Qt::NoButton, Qt::LeftButton);
    };
    const QColor outline(0, 120, 215);
    drag_to({600, 20}, {205, 104});  // joint 1 within reach of task 2
    QCOMPARE(field()->DropTarget(), 2);
    QImage image = field()->grab().toImage();
    QCOMPARE(image.pixelColor(200 - 2, 130), outline);
    Mouse(field(), QEvent::MouseMove, {600, 200}, Qt::NoButton, Qt::LeftButton);  // out of reach
    QCOMPARE(field()->DropTarget(), -1);
    image = field()->grab().toImage();
    QVERIFY(image.pixelColor(200 - 2, 130) != outline);
    Mouse(field(), QEvent::MouseButtonRelease, {600, 200}, Qt::LeftButton, Qt::NoButton);

    drag_to({300, 170}, {3, 303});  // joint 3 onto the start task: refused
    QCOMPARE(field()->DropTarget(), -1);
    Mouse(field(), QEvent::MouseButtonRelease, {3 + 108.5, 303 + 24.5}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(t[2].link, QStringLiteral("3"));
  }

  // Nothing a beginner needs is hidden: a joint lies above the tasks, a
  // joint on its own task hangs as a handle under it, links run above the
  // boxes, and a selected box is red with white text.
  void jointsAndLinksStayInSight() {
    window_->AddTaskAt(std::nullopt);  // 2 -> joint 3, tucked under task 2
    TaskTable& t = tasks();
    t[0].left = 300, t[0].top = 0;  // its joint 1 lies partly under task 2
    t[1].left = 150, t[1].top = 130;
    t[2].left = t[3].left = 20, t[2].top = t[3].top = 110;
    t.BringToFront(2);
    window_->document().Select(-1);
    window_->document().AnnounceReset();
    const QImage image = field()->grab().toImage();
    const QColor joint_fill(255, 248, 200);
    QCOMPARE(image.pixelColor(200, 150), joint_fill);                        // joint 1 above task 2
    QCOMPARE(image.pixelColor(20 + 108, 110 + kBoxHeight + 6), joint_fill);  // joint 3's handle
    QCOMPARE(field()->BoxAt({20 + 108, 110 + kBoxHeight + 6}), 3);
    // The start task's link to joint 1 leaves its bottom edge and crosses
    // nothing but the field; the arrow ends on joint 1's border.
    QCOMPARE(field()->LinkAt({300 + 108.5, kBoxHeight + 1}), 0);
    window_->document().Select(2);
    const QImage selected = field()->grab().toImage();
    QCOMPARE(selected.pixelColor(60, 110 + 42), QColor(255, 0, 0));
    bool white_text = false;
    for (int x = 20 + 3; x < 20 + 60 && !white_text; ++x)
      for (int y = 110 + 3; y < 110 + 16 && !white_text; ++y) white_text = selected.pixelColor(x, y) == Qt::white;
    QVERIFY(white_text);
    // A joint partly under its own task lies just below it: its edge shows,
    // the task's text stays on top.
    window_->document().Select(-1);
    t[3].left = 0, t[3].top = 100;
    window_->document().AnnounceReset();
    const QImage edge = field()->grab().toImage();
    QCOMPARE(edge.pixelColor(5, 105), joint_fill);
    QVERIFY(edge.pixelColor(100, 140) != joint_fill);
    QCOMPARE(field()->BoxAt({5, 105}), 3);
    QCOMPARE(field()->BoxAt({100, 140}), 2);
  }

  // The view scrolls during a drag (a scroll bar moved, or one that appears
  // as the box reaches the edge): the box stays under the pointer, and the
  // drop is judged where the pointer is, in the field's own coordinates.
  void dragWhileTheViewScrolls() {
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    TaskTable& t = tasks();
    t[0].top = 100;  // the start task's joint 1 at (0, 0), uncovered
    t[2].left = 300, t[2].top = 200;
    t[3].left = 300, t[3].top = 280;
    window_->document().AnnounceReset();
    TaskFieldWindow* w = window_->fieldWindow();
    QVERIFY(w->verticalBar()->isHidden());
    const int steps = window_->document().undoStack().count();
    Mouse(field(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    // Down past the bottom edge: the vertical bar appears beside the canvas.
    const QPointF low(60, field()->height() + 30);
    Mouse(field(), QEvent::MouseMove, low, Qt::NoButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!w->verticalBar()->isHidden());
    QCOMPARE(t[1].top, float(low.y() - 10));
    QCOMPARE(t[2].top, 200.f);  // nothing else moved
    // The view scrolls under the pointer.
    w->verticalBar()->setValue(w->verticalBar()->maximum());
    const float target_top = t[2].top;
    QVERIFY(target_top < 200);
    const QPointF over(350, target_top + 20);
    Mouse(field(), QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(t[1].left, 340.f);  // still its offset to the pointer
    QCOMPARE(t[1].top, target_top + 10);
    QCOMPARE(field()->DropTarget(), 2);
    w->verticalBar()->setValue(w->verticalBar()->value() - 10);  // once more, then the release
    Mouse(field(), QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(t[0].link, QStringLiteral("2"));
    QVERIFY(t[1].Free());
    QCOMPARE(field()->DropTarget(), -1);
    QCOMPARE(window_->document().undoStack().count(), steps + 1);  // the drag and its drop
  }

  // A rubber band on the empty field selects the boxes it touches, Ctrl+
  // click adds or takes out one, and a drag of a selected box moves them all
  // as one step.
  void rubberBandCtrlClickAndGroupMove() {
    window_->AddTaskAt(std::nullopt);  // 2 -> 3
    window_->AddTaskAt(std::nullopt);  // 4 -> 5
    TaskTable& t = tasks();
    t[0].left = t[1].left = 20, t[0].top = t[1].top = 20;  // its joint 1 tucked under it
    t[2].left = t[3].left = 20, t[2].top = t[3].top = 120;
    t[4].left = t[5].left = 400, t[4].top = t[5].top = 120;
    window_->document().AnnounceReset();
    ProgramDocument& doc = window_->document();
    Drag(field(), {10, 100}, {300, 200});  // from the empty field over task 2
    QCOMPARE(doc.SelectedSlots(), QList<int>({2}));
    Mouse(field(), QEvent::MouseButtonPress, {450, 140}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(field(), QEvent::MouseButtonRelease, {450, 140}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(doc.SelectedSlots(), QList<int>({2, 4}));
    Mouse(field(), QEvent::MouseButtonPress, {50, 140}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Mouse(field(), QEvent::MouseButtonRelease, {50, 140}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    QCOMPARE(doc.SelectedSlots(), QList<int>({4}));
    Drag(field(), {10, 10}, {300, 200}, Qt::LeftButton, Qt::ControlModifier);  // adds 0 and 2
    QCOMPARE(doc.SelectedSlots(), QList<int>({0, 2, 4}));
    Drag(field(), {10, 100}, {15, 300});  // a band over nothing: nothing selected
    QCOMPARE(doc.SelectedSlots(), QList<int>());
    doc.SelectSlots({2, 4});

    const int steps = doc.undoStack().count();
    Drag(field(), {450, 140}, {500, 240});
    for (int s : {2, 3}) QCOMPARE(QPointF(t[s].left, t[s].top), QPointF(70, 220));
    for (int s : {4, 5}) QCOMPARE(QPointF(t[s].left, t[s].top), QPointF(450, 220));
    QCOMPARE(QPointF(t[0].left, t[0].top), QPointF(20, 20));
    QCOMPARE(doc.undoStack().count(), steps + 1);
    QCOMPARE(doc.SelectedSlots(), QList<int>({2, 4}));
    window_->Undo();
    QCOMPARE(QPointF(t[2].left, t[2].top), QPointF(20, 120));
    QCOMPARE(QPointF(t[5].left, t[5].top), QPointF(400, 120));
    // A click without a drag on one of them selects it alone.
    doc.SelectSlots({2, 4});
    Press(field(), {450, 140}, Qt::LeftButton);
    QCOMPARE(doc.SelectedSlots(), QList<int>({4}));
  }

  // A task in no chain, dragged onto a link, marks the link and is handed
  // to the insertion on release; the link is found within a few pixels.
  void taskDroppedOntoALink() {
    window_->AddTaskAt(std::nullopt);  // 2 -> 3
    window_->AddTaskAt(std::nullopt);  // 4 -> 5
    TaskTable& t = tasks();
    t[0].link = QStringLiteral("2");  // start -> 2 -> joint 3
    t[1].text.clear();
    t[2].top = t[3].top = 200;
    t[4].left = t[5].left = 400, t[4].top = t[5].top = 100;
    window_->document().AnnounceReset();
    // The link runs from the start task's bottom edge to task 2's top edge.
    QCOMPARE(field()->LinkAt({108.5, 120}), 0);
    QCOMPARE(field()->LinkAt({112, 60}), 0);
    QCOMPARE(field()->LinkAt({120, 120}), -1);
    QCOMPARE(field()->LinkAt({108.5, 260}), -1);  // the tucked joint 3 has no line
    int dropped = -1, into = -1;
    field()->on_drop_on_link = [&](int slot, int from) {
      dropped = slot, into = from;
      return true;
    };
    Mouse(field(), QEvent::MouseButtonPress, {450, 120}, Qt::LeftButton, Qt::LeftButton);
    Mouse(field(), QEvent::MouseMove, {300, 120}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(field()->DropLink(), -1);
    Mouse(field(), QEvent::MouseMove, {110, 180}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(field()->DropLink(), 0);
    QCOMPARE(field()->grab().toImage().pixelColor(108, 100), QColor(0, 120, 215));  // marked
    Mouse(field(), QEvent::MouseButtonRelease, {110, 180}, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(dropped, 4);
    QCOMPARE(into, 0);
    QCOMPARE(field()->DropLink(), -1);
    // Task 2 is in a chain: over the link it marks nothing.
    dropped = -1;
    t[4].left = t[5].left = 600;
    window_->document().AnnounceReset();
    Drag(field(), {50, 220}, {115, 120});
    QCOMPARE(dropped, -1);
  }

  // The zoom is a property of the view: 25 % to 200 %, no step, nothing
  // unsaved; pointers keep hitting the box under them.
  void zoomKeepsCoordinates() {
    window_->AddTaskAt(std::nullopt);  // 2 -> 3
    TaskTable& t = tasks();
    t[2].left = t[3].left = 800, t[2].top = t[3].top = 400;
    ProgramDocument& doc = window_->document();
    doc.AnnounceReset();
    const int steps = doc.undoStack().count();
    field()->SetZoom(0.25, {0, 0});
    QCOMPARE(field()->Zoom(), 0.25);
    QCOMPARE(t[2].left, 800.f);  // zoomed about the corner: nothing moves
    Press(field(), {210, 105}, Qt::LeftButton);
    QCOMPARE(doc.Selected(), 2);
    QCOMPARE(field()->BoxAt({250, 105}), 2);
    QCOMPARE(field()->BoxAt({258, 105}), -1);  // 217 × 0.25 wide
    Drag(field(), {210, 105}, {250, 105});     // 40 canvas pixels are 160 field units
    QCOMPARE(t[2].left, 960.f);
    window_->Undo();

    // Ctrl+wheel zooms about the pointer: what was under it stays there.
    const QPointF pointer(250, 105);
    const double before = t[2].left * field()->Zoom() - pointer.x();
    QWheelEvent in(pointer, field()->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(field(), &in);
    QCOMPARE(field()->Zoom(), 0.3125);
    QVERIFY(qAbs(t[2].left * field()->Zoom() - pointer.x() - before * 1.25) < 0.01);
    field()->SetZoom(0.01);
    QCOMPARE(field()->Zoom(), TaskField::kMinZoom);
    window_->Action("L2_ZoomReset")->trigger();
    QCOMPARE(field()->Zoom(), 1.0);
    window_->Action("L2_ZoomIn")->trigger();
    QCOMPARE(field()->Zoom(), 1.25);
    for (int n = 0; n < 9; ++n) window_->Action("L2_ZoomIn")->trigger();
    QCOMPARE(field()->Zoom(), TaskField::kMaxZoom);
    window_->Action("L2_ZoomReset")->trigger();
    window_->Action("L2_ZoomOut")->trigger();
    QCOMPARE(field()->Zoom(), 0.75);
    QCOMPARE(window_->Action("L2_ZoomIn")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Plus));
    QCOMPARE(window_->Action("L2_ZoomOut")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QCOMPARE(window_->Action("L2_ZoomReset")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
    QCOMPARE(doc.undoStack().count(), steps + 1);  // the drag alone
    QCOMPARE(doc.undoStack().index(), steps);

    // The wheel scrolls, Shift+wheel sideways.
    window_->Action("L2_ZoomReset")->trigger();
    const QPointF corner(t[0].left, t[0].top);
    QWheelEvent down(pointer, field()->mapToGlobal(pointer), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(field(), &down);
    QCOMPARE(QPointF(t[0].left, t[0].top), corner + QPointF(0, -60));
    QWheelEvent side(pointer, field()->mapToGlobal(pointer), {}, {0, -120}, Qt::NoButton, Qt::ShiftModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(field(), &side);
    QCOMPARE(QPointF(t[0].left, t[0].top), corner + QPointF(-60, -60));
  }

  // 全体を表示 zooms out as far as the whole program needs, never in.
  void showAllZoomsOut() {
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[2].left = 1500, t[2].top = 900;
    window_->document().AnnounceReset();
    window_->Action("L2_ShowAll")->trigger();
    QVERIFY(field()->Zoom() < 1.0 && field()->Zoom() >= TaskField::kMinZoom);
    const QRectF view = field()->VisibleArea();
    for (int i : {0, 1, 2, 3}) QVERIFY(view.contains(QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight)));
    t[2].left = t[2].top = 100;
    window_->document().AnnounceReset();
    const double zoom = field()->Zoom();
    window_->Action("L2_ShowAll")->trigger();
    QCOMPARE(field()->Zoom(), zoom);
  }

  // A click on the task map moves the field's view there; the map marks the
  // selection.
  void taskMapClickMovesTheView() {
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[2].left = t[3].left = 3000, t[2].top = t[3].top = 1000;
    window_->document().Select(2);
    window_->Action("L2_TaskMap")->trigger();
    TaskMap* map = window_->taskMap();
    map->Refresh();
    const QPointF on_map = map->MapPoint(TaskField::Centre(t[2]));
    QCOMPARE(map->surface().toImage().pixelColor(on_map.toPoint()), QColor(255, 0, 0));
    const QPointF at = on_map + map->SurfaceOrigin();
    QTest::mouseClick(map, Qt::LeftButton, {}, at.toPoint());
    const QPointF centre = field()->VisibleArea().center();
    QVERIFY2(QLineF(TaskField::Centre(t[2]), centre).length() < 40, "the view did not move to the task");
  }

  // Over a box a tip gives the task's number and whole text, even where the
  // box cuts it off; over the empty canvas there is none.
  void tipGivesTheWholeTaskText() {
    TaskTable& t = tasks();
    const QString long_text = QStringLiteral(
        "POS：座標 ( 100 , 200 ) に、文字列 [ \"とても長い文章をここに書いて、箱の"
        "四行目より先まで続けます\" ] を、大きさ [ 12 ] 、色 [ 黄色 ] で描画する");
    t[1].text = long_text;
    t[1].left = 300, t[1].top = 100;
    window_->document().AnnounceReset();
    auto tip_at = [this](QPoint at) {
      QHelpEvent event(QEvent::ToolTip, at, field()->mapToGlobal(at));
      QApplication::sendEvent(field(), &event);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tip_at({10, 10}), QStringLiteral("タスク 0：RUN：開始"));
    QCOMPARE(tip_at({310, 110}), QStringLiteral("タスク 1：") + long_text);
    tip_at({280, 300});
    QTRY_VERIFY(!QToolTip::isVisible());  // a tip goes a moment after it is hidden
  }

  // 全体を表示 brings every used box into the visible area.
  void showAllBringsBoxesIntoView() {
    window_->AddTaskAt(std::nullopt);
    TaskTable& t = tasks();
    t[2].left = -300, t[2].top = 250;
    window_->document().AnnounceReset();
    window_->Action("L2_ShowAll")->trigger();
    const QRectF view = field()->rect();
    for (int i : {0, 1, 2, 3}) QVERIFY(view.contains(QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight)));
    QCOMPARE(t[0].left - t[2].left, 300.f);  // the drawing moves as a whole
    const float left = t[0].left;
    window_->Action("L2_ShowAll")->trigger();  // already in view: nothing more
    QCOMPARE(t[0].left, left);
  }

  // Looking is not editing: a pan on the canvas, the scroll bars and 全体を
  // 表示 move the view only. No step, nothing unsaved; the steps already on
  // the stack move along, so undo and redo keep the boxes where they stand
  // relative to the others.
  void lookingIsNotEditing_data() {
    QTest::addColumn<QString>("look");
    for (const char* look : {"pan", "scroll bar", "slider drag", "show all"}) QTest::newRow(look) << QString(look);
  }
  void lookingIsNotEditing() {
    QFETCH(QString, look);
    QTemporaryDir dir;
    window_->AddTaskAt(std::nullopt);  // task 2 -> joint 3
    TaskTable& t = tasks();
    t[2].left = 2000, t[3].left = 2000, t[3].top = 100;
    window_->document().AnnounceReset();
    ui_->save_names = {dir.filePath("p.tvr")};
    QVERIFY(window_->SaveFileAs());
    window_->AddTaskAt(std::nullopt);  // task 4 -> joint 5: one step to undo and redo
    const float added_at = t[4].left - t[2].left;
    window_->Undo();
    QUndoStack& stack = window_->document().undoStack();
    QVERIFY(!window_->document().Modified());
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.index(), 1);
    const float start_left = t[0].left;

    TaskFieldWindow* w = window_->fieldWindow();
    if (look == "pan") Drag(field(), {550, 350}, {520, 330}, Qt::MiddleButton);
    if (look == "scroll bar") w->horizontalBar()->setValue(w->horizontalBar()->maximum());
    if (look == "slider drag") {
      w->horizontalBar()->setSliderDown(true);
      w->horizontalBar()->setSliderPosition(w->horizontalBar()->maximum() / 2);
      w->horizontalBar()->setSliderPosition(w->horizontalBar()->maximum());
      w->horizontalBar()->setSliderDown(false);
    }
    if (look == "show all") window_->Action("L2_ShowAll")->trigger();
    const float moved = t[0].left - start_left;
    QVERIFY2(moved != 0, "the view did not move");
    QCOMPARE(t[2].left - t[0].left, 2000.f);  // the drawing moves as a whole
    QCOMPARE(stack.count(), 2);
    QCOMPARE(stack.index(), 1);
    QVERIFY(!window_->document().Modified());

    // Redo and undo keep to the view as it is now.
    window_->Redo();
    QCOMPARE(t[4].left - t[2].left, added_at);
    window_->Undo();
    QVERIFY(t[4].Free());
    QVERIFY(!window_->document().Modified());
    // Save writes the positions the field shows.
    QVERIFY(window_->SaveFile());
    TaskTable saved;
    QVERIFY(ReadProgramFile(saved, dir.filePath("p.tvr")).ok());
    QCOMPARE(saved[2].left, t[2].left);
  }

  // Scroll bars stand while boxes lie outside the canvas; scrolling pans
  // the drawing.
  void scrollBarsFollowTheBoxes() {
    TaskFieldWindow* w = window_->fieldWindow();
    QVERIFY(w->horizontalBar()->isHidden() && w->verticalBar()->isHidden());
    window_->AddTaskAt(std::nullopt);
    tasks()[2].left = 2000;
    window_->document().AnnounceReset();
    QVERIFY(!w->horizontalBar()->isHidden());
    QVERIFY(w->verticalBar()->isHidden());
    QCOMPARE(w->horizontalBar()->value(), 0);
    QCOMPARE(w->horizontalBar()->maximum(), int(std::ceil(2000 + kBoxWidth - field()->width())));
    w->horizontalBar()->setValue(w->horizontalBar()->maximum());
    QCOMPARE(tasks()[2].left + kBoxWidth, float(field()->width()));  // the far box at the right edge
    QCOMPARE(w->horizontalBar()->value(), w->horizontalBar()->maximum());
    w->horizontalBar()->setValue(0);
    QCOMPARE(tasks()[2].left, 2000.f);
  }

  // ---- Task map and task manager ----

  void taskMapInitialProgram() {
    window_->Action("L2_TaskMap")->trigger();
    TaskMap* map = window_->taskMap();
    QVERIFY(map);
    QVERIFY(window_->Action("Tool_TaskMap")->isChecked());
    const double w = field()->width(), h = field()->height();
    QVERIFY(w >= 109 && h >= 25);
    const double pw = map->surface().width(), ph = map->surface().height();
    const QPointF centre = map->MapPoint({108.5, 24.5});
    QCOMPARE(centre.x(), 5 + 108.5 * (pw - 10) / (w + 0.01));
    QCOMPARE(centre.y(), 5 + 24.5 * (ph - 10) / (h + 0.01));
    // The visible area fills the map within its margin.
    const QImage image = map->surface().toImage();
    QCOMPARE(image.pixelColor(5, int(ph / 2)), QColor(255, 255, 0));
    QCOMPARE(image.pixelColor(int(pw / 2), int(ph) - 6), QColor(255, 255, 0));

    // A task far to the right lands on the right margin; the visible area shrinks.
    window_->AddTaskAt(std::nullopt);
    tasks()[2].left = float(4 * w);
    map->Refresh();
    QVERIFY(qAbs(map->MapPoint(TaskField::Centre(tasks()[2])).x() - (pw - 5)) < 0.5);
    QVERIFY(map->MapPoint({w, 0}).x() < pw / 2);

    // The button and the window go together; F3 on an open map keeps it pressed.
    window_->Action("L2_TaskMap")->trigger();
    QCOMPARE(window_->taskMap(), map);
    QVERIFY(window_->Action("Tool_TaskMap")->isChecked());
    map->close();
    QVERIFY(!window_->Action("Tool_TaskMap")->isChecked());
    window_->Action("Tool_TaskMap")->trigger();  // pressed again
    QVERIFY(window_->taskMap());
    window_->Action("Tool_TaskMap")->trigger();  // released
    QTRY_VERIFY(!window_->taskMap());
  }

  void taskManagerRows() {
    tasks()[0].left = -3.7f;
    tasks()[1].top = std::ldexp(1.f, 70);  // far beyond a 64-bit integer
    window_->Action("L2_TaskManager")->trigger();
    TaskManager* manager = window_->taskManager();
    QVERIFY(manager);
    QVERIFY(window_->Action("Tool_TaskManager")->isChecked());
    QTableView* grid = manager->grid();
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 512);
    QCOMPARE(model->columnCount(), 5);
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"番号", "タスク内容", "接続先", "Ｘ", "Ｙ"}));
    auto row = [&](int r) {
      QStringList cells;
      for (int c = 0; c < 5; ++c) cells << manager->CellText(r, c);
      return cells;
    };
    QCOMPARE(row(0), QStringList({"0", kStartText, "1", "-3", "0"}));
    QCOMPARE(row(1), QStringList({"1", kJointText, "-1", "0", "1180591620717411303424"}));
    QCOMPARE(row(511), QStringList({"511", "", "", "", ""}));
    QVERIFY(!manager->CellRed(0));

    // A click on a row selects its slot, shows the palette for a task and
    // paints the task cell red at once.
    window_->AddTaskAt(std::nullopt);
    QCOMPARE(row(2).mid(0, 3), QStringList({"2", kNopText, "3"}));  // the new task shows at once
    tasks()[2].left = 5000;                                         // far out of view: the click brings it in
    window_->document().AnnounceReset();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(2, 2)).center());
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(QRectF(field()->rect()).contains(TaskField::Centre(tasks()[2])));
    QVERIFY(window_->PaletteShown());
    QVERIFY(manager->CellRed(2));
    QCOMPARE(grid->currentIndex().row(), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(0, 0)).center());
    QCOMPARE(tasks().Selected(), 0);
    QVERIFY(!window_->PaletteShown());
    QVERIFY(!manager->CellRed(2));

    window_->Action("Tool_TaskManager")->trigger();  // released: closes
    QTRY_VERIFY(!window_->taskManager());
    QVERIFY(!window_->Action("Tool_TaskManager")->isChecked());
  }

  // ---- Splash ----

  void splashClosesThreeWays() {
    auto open = [&] {
      auto* splash = new Splash(window_.get());
      splash->show();
      return QPointer<Splash>(splash);
    };
    QPointer<Splash> by_key = open();
    QTest::keyClick(by_key.data(), Qt::Key_A);
    QTRY_VERIFY(by_key.isNull());

    QPointer<Splash> by_click = open();
    auto* product = by_click->findChild<QWidget*>("lblProduct");
    QTest::mouseClick(product, Qt::LeftButton, {}, {5, 5});  // a label does not react
    QTest::qWait(50);
    QVERIFY(!by_click.isNull());
    QTest::mouseClick(by_click.data(), Qt::LeftButton, {}, {5, 160});
    QTRY_VERIFY(by_click.isNull());

    QPointer<Splash> by_time = open();
    QTest::qWait(2700);
    QVERIFY(!by_time.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(by_time.isNull(), 1500);
  }

  // ---- Start ----

  void startRunsAndShowsPanels() {
    // start -> VAR a -> DAT 5 -> joint
    window_->AddTaskAt(std::nullopt);
    window_->AddTaskAt(std::nullopt);
    tasks()[2].text = TaskText("VAR", {{"S1", "a"}});
    tasks()[4].text = TaskText("DAT", {{"S1", "5"}}, "number");
    QVERIFY(tasks().AttachJoint(1, 2));
    QVERIFY(tasks().AttachJoint(3, 4));
    window_->data().Append("7");  // rows of an earlier run go
    window_->variables().Append("old", "1");
    window_->ShowPaletteFor(2);
    tasks().Select(2);

    bool start_enabled_during_run = true, palette_during_run = true;
    QStringList boxes;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        start_enabled_during_run = window_->Action("L2_Start")->isEnabled();
        palette_during_run = window_->PaletteShown();
        boxes << box->text();
        box->accept();
      }
    });
    closer.start(20);
    window_->Action("L2_Start")->trigger();
    closer.stop();

    QCOMPARE(boxes, QStringList{"終了しました"});
    QVERIFY(!start_enabled_during_run);
    QVERIFY(!palette_during_run);
    QVERIFY(window_->Action("L2_Start")->isEnabled());
    // After a run no task is selected and the palette is hidden.
    QCOMPARE(tasks().Selected(), -1);
    QVERIFY(!window_->PaletteShown());
    RunPanel* variables = window_->variablePanel();
    RunPanel* data = window_->dataPanel();
    QVERIFY(variables && data);
    QCOMPARE(variables->windowTitle(), QStringLiteral("変数内容"));
    QCOMPARE(data->windowTitle(), QStringLiteral("データ保管庫"));
    QCOMPARE(variables->list()->model(), &window_->variables());
    QCOMPARE(variables->list()->model()->rowCount(), 1);
    QVERIFY(variables->list()->model()->index(0, 0).data().toString().startsWith("a              "));
    QCOMPARE(data->list()->model(), &window_->data());
    QCOMPARE(data->list()->model()->rowCount(), 1);
    QCOMPARE(data->list()->model()->index(0, 0).data().toString(), QStringLiteral("1              5"));

    // Releasing the right button over the list closes the panel and drops its rows.
    QPointer<RunPanel> closing = variables;
    QTest::mouseRelease(variables->list()->viewport(), Qt::RightButton, {}, {10, 10});
    QTRY_VERIFY(closing.isNull());
    QCOMPARE(window_->variables().Count(), 0);
    QVERIFY(window_->dataPanel());
    // Nothing else closes it.
    QVERIFY(!data->close());
  }

  // Start places both panels wholly inside the workspace, in front, as
  // normal windows, however the field and the panels were left: beside the
  // field where there is room, else against the right edge over the field.
  void panelsStayInTheWorkspace() {
    struct Case {
      const char* name;
      std::function<void()> arrange;  // on a new main window
      bool beside_the_field;
    };
    auto field_window = [this] { return window_->fieldWindow(); };
    auto workspace = [this] { return window_->mdi()->viewport()->rect(); };
    const Case cases[] = {
        {"first size", [] {}, true},
        {"field widened to the right edge", [&] { field_window()->setGeometry(0, 0, workspace().width(), 420); },
         false},
        {"field maximised", [&] { field_window()->showMaximized(); }, false},
        {"main window made small",
         [&] {
           window_->resize(520, 380);
           QCoreApplication::processEvents();
         },
         false},
        {"panels moved away after a run",
         [&] {
           StartAndFinish();
           window_->variablePanel()->setGeometry(3000, 2000, 280, 300);
           window_->dataPanel()->move(-900, 40);
         },
         true},
        {"field widened after a run",
         [&] {
           StartAndFinish();
           field_window()->setGeometry(0, 0, workspace().width(), 420);
         },
         false},
        {"field maximised after a run",
         [&] {
           StartAndFinish();
           field_window()->showMaximized();
         },
         false},
        {"panel enlarged beyond the workspace",
         [&] {
           StartAndFinish();
           window_->variablePanel()->resize(2000, 2000);
         },
         false},
        {"panel maximised by hand",
         [&] {
           StartAndFinish();
           window_->dataPanel()->showMaximized();
         },
         false},
    };
    for (const Case& c : cases) {
      cleanup();
      init();
      c.arrange();
      const bool field_maximised = field_window()->isMaximized();
      StartAndFinish();
      const QRect room = workspace();
      RunPanel* variables = window_->variablePanel();
      RunPanel* data = window_->dataPanel();
      QVERIFY(variables && data);
      for (RunPanel* panel : {variables, data}) {
        const QString what = QStringLiteral("%1: %2 at %3,%4 %5x%6 in %7x%8")
                                 .arg(c.name, panel->objectName())
                                 .arg(panel->x())
                                 .arg(panel->y())
                                 .arg(panel->width())
                                 .arg(panel->height())
                                 .arg(room.width())
                                 .arg(room.height());
        QVERIFY2(panel->isVisible() && !panel->isMaximized() && !panel->isMinimized(), qPrintable(what));
        QVERIFY2(room.contains(panel->geometry()), qPrintable(what));
        // In front: what lies at the panel's centre belongs to the panel.
        QWidget* top = window_->mdi()->viewport()->childAt(panel->geometry().center());
        QVERIFY2(top == panel || panel->isAncestorOf(top), qPrintable(what));
        if (c.beside_the_field) QVERIFY2(panel->x() > field_window()->geometry().right(), qPrintable(what));
      }
      QVERIFY2(!variables->geometry().intersects(data->geometry()), c.name);
      QVERIFY2(variables->y() < data->y(), c.name);
      // The field stays as the user left it.
      QCOMPARE(field_window()->isMaximized(), field_maximised);
    }
  }

  // ---- Speed ----

  void paintWith512Boxes() {
    TaskTable& t = tasks();
    for (int i = 0; i < kSlotCount; ++i) {
      t[i].text = i == 0 ? kStartText : TaskText("MOV", {{"S1", "a"}}, "number").replace("{S2}", QString::number(i));
      t[i].link = QString::number((i + 1) % kSlotCount);
      t[i].left = float((i % 16) * 30);
      t[i].top = float((i / 16) * 12);
    }
    t.Select(511);
    field()->resize(800, 600);
    QElapsedTimer timer;
    timer.start();
    QImage image;
    constexpr int kFrames = 20;
    for (int n = 0; n < kFrames; ++n) image = field()->grab().toImage();
    qInfo("task field, 512 boxes on screen: %.1f ms per paint", double(timer.elapsed()) / kFrames);
    // The last box drawn is the top one (the links above it may smooth a pixel).
    const QColor top = image.pixelColor(int(t[511].left + 100), int(t[511].top + 40));
    QVERIFY(top.red() > 200 && top.green() < 60 && top.blue() < 60);
  }

  // A run appends variables one by one and processes events after every
  // task; the open panel must not make that much slower.
  void panelKeepsUpWithManyVariables() {
    VariableTable& variables = window_->variables();
    auto append = [&] {
      variables.Clear();
      QElapsedTimer timer;
      timer.start();
      for (int i = 0; i < VariableTable::kMaxRows; ++i) {
        variables.Append(QStringLiteral("v%1").arg(i), QStringLiteral("0"));
        QCoreApplication::processEvents();
      }
      return timer.elapsed();
    };
    const qint64 bare = append();
    auto* panel = new RunPanel("DialogVARIABLE", QStringLiteral("変数内容"), variables, [&] { variables.Clear(); });
    window_->mdi()->addSubWindow(panel);
    panel->show();
    const qint64 shown = append();
    qInfo("10000 variables appended, events after each: %lld ms without the panel, %lld ms with it", bare, shown);
    // The rows are told within a frame of the last of them.
    QTRY_COMPARE(panel->list()->model()->rowCount(), VariableTable::kMaxRows);
    QTRY_COMPARE(panel->list()->indexAt({5, 5}).row(), 0);
    // Every task of a run takes at least a millisecond; the panel's share
    // must stay well below that.
    const double per_row = double(shown - bare) / VariableTable::kMaxRows;
    QVERIFY2(per_row < 0.8, qPrintable(QStringLiteral("%1 ms per row").arg(per_row)));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  // As tavrin starts: the font stand-in and Qt's own texts in Japanese.
  if (!SetUpApplication(app)) qWarning("Qt's Japanese translation is missing");
  EditorTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_editor.moc"
