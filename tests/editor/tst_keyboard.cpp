// The editor worked by keyboard alone, and what a screen reader reads of it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <functional>
#include <memory>

#include "editor/field_keys.h"
#include "editor/main_window.h"
#include "editor/task_field.h"
#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "program_builder.h"
#include "scripted_ui.h"

namespace {

// Runs `act` on the open popup menu once it stands (a menu blocks the
// caller of its exec until it closes).
void WhenMenuOpens(std::function<void(QMenu*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    act(menu);
  });
  timer->start(10);
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  TaskTable& tasks() { return window_->program().tasks; }
  TaskField* field() { return window_->field(); }
  QString Hint() {
    auto* hint = window_->findChild<QLabel*>("KeyHint");
    return hint ? hint->text() : QString();
  }

  // A key as a person types it: to whatever has the focus.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY2(focus, "nothing has the focus");
    QTest::keyClick(focus, Qt::Key(key), modifiers);
  }

  // The offscreen platform does not always give the main window back its
  // activation when a popup menu closes, as a desktop does.
  void Reactivate() {
    if (QApplication::activeWindow() == window_.get()) return;
    window_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
  }

  QToolButton* PaletteButton(int number) {
    return window_->instructionPalette()->findChild<QToolButton*>(QStringLiteral("Palette%1").arg(number));
  }

  // Lays boxes by hand: slot, text, link, left, top.
  void Lay(std::initializer_list<std::tuple<int, QString, int, float, float>> boxes) {
    tasks().Clear();
    for (const auto& [slot, text, link, left, top] : boxes) {
      tasks()[slot].text = text;
      tasks()[slot].link = QString::number(link);
      tasks()[slot].left = left;
      tasks()[slot].top = top;
    }
    window_->document().AnnounceReset();
  }

 private slots:
  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
    window_->show();
    window_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window_.get());
  }
  void cleanup() { window_.reset(); }

  // From an empty program to a run, by keys alone: a task added, its
  // instruction chosen in the palette, its dialog opened again with Enter,
  // the start task linked to it, and F5.
  void wholeProgramByKeyboard() {
    QTRY_COMPARE(QApplication::focusWidget(), field());  // the field has the keys from the start
    Key(Qt::Key_Insert, Qt::ShiftModifier);              // 命令の追加: task 2 and its joint 3
    QCOMPARE(tasks()[2].text, kNopText);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(window_->PaletteShown());

    // F2, then along the buttons to the instruction's group and down its menu.
    const InstructionInfo* msg = FindInstruction(QStringLiteral("MSG"));
    QVERIFY(msg);
    Key(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), PaletteButton(1));
    for (int b = 1; b < msg->palette_button; ++b) Key(Qt::Key_Right);
    QToolButton* group = PaletteButton(msg->palette_button);
    QCOMPARE(QApplication::focusWidget(), group);
    const int item = int(group->menu()->actions().indexOf(window_->Action("Palette_MSG")));
    QVERIFY(item >= 0);
    const QString hello = TaskText("MSG", {{"S1", "\"こんにちは\""}}, "string");
    ui_->written = hello;
    bool first_item_chosen = false;
    WhenMenuOpens([&](QMenu* menu) {
      first_item_chosen = menu->activeAction() == menu->actions().first();
      for (int i = 0; i < item; ++i) QTest::keyClick(menu, Qt::Key_Down);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    Key(Qt::Key_Return);  // opens the menu; returns once it has closed
    QVERIFY(first_item_chosen);
    QTRY_COMPARE(ui_->dialogs, QStringList{"MSG"});
    QCOMPARE(tasks()[2].text, hello);
    Reactivate();
    QCOMPARE(QApplication::focusWidget(), field());  // the keys are the field's again
    QVERIFY(!group->isDown());

    // Enter opens the selected task's dialog filled in, as a double-click does.
    const QString greeting = TaskText("MSG", {{"S1", "\"やあ\""}}, "string");
    ui_->written = greeting;
    Key(Qt::Key_Return);
    QCOMPARE(ui_->dialogs, (QStringList{"MSG", "MSG"}));
    QCOMPARE(ui_->filled_from.last(), hello);
    QCOMPARE(tasks()[2].text, greeting);

    // Back to the start task's joint (the chain before task 2 ends there),
    // then つなぐ: the only task it may take is task 2.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(tasks().Selected(), 1);
    const int steps = window_->document().undoStack().count();
    Key(Qt::Key_L, Qt::ControlModifier);
    QVERIFY(window_->fieldKeys()->Linking());
    QCOMPARE(window_->fieldKeys()->Candidate(), 2);
    QVERIFY(Hint().contains(TaskLine(2, greeting)));
    Key(Qt::Key_Return);
    QVERIFY(!window_->fieldKeys()->Linking());
    QCOMPARE(tasks()[0].link, QStringLiteral("2"));
    QVERIFY(tasks()[1].Free());
    QCOMPARE(window_->document().undoStack().count(), steps + 1);  // one step
    QCOMPARE(tasks().Selected(), 0);
    QCOMPARE(Hint(), QStringLiteral("タスク 0 をタスク 2 につなぎました"));
    Key(Qt::Key_Tab);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(Hint().isEmpty());  // the next move clears it

    // F5 runs it: the message, then the finish box.
    QStringList boxes;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->text();
        box->accept();
      }
    });
    closer.start(20);
    Key(Qt::Key_F5);
    QCOMPARE(boxes, (QStringList{"やあ", "終了しました"}));
    QCOMPARE(ui_->beeps, 0);
  }

  // Arrows go to the nearest box that way; Tab and Shift+Tab along the chain.
  void arrowsAndTab() {
    Lay({{0, kStartText, 1, 20, 20},
         {1, kJointText, -1, 20, 20},
         {2, kNopText, 3, 300, 20},
         {3, kJointText, -1, 300, 20},
         {4, kNopText, 5, 300, 120},
         {5, kJointText, -1, 300, 120}});
    field()->setFocus();
    Key(Qt::Key_Down);  // nothing selected: the start task
    QCOMPARE(tasks().Selected(), 0);
    QVERIFY(!window_->PaletteShown());
    Key(Qt::Key_Right);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(window_->PaletteShown());  // the palette follows as after a click
    Key(Qt::Key_Down);
    QCOMPARE(tasks().Selected(), 4);
    Key(Qt::Key_Down);  // nothing below: a beep, the selection stays
    QCOMPARE(tasks().Selected(), 4);
    QCOMPARE(ui_->beeps, 1);
    Key(Qt::Key_Left);
    QCOMPARE(tasks().Selected(), 0);
    QCOMPARE(window_->document().undoStack().count(), 0);  // moving is no edit

    Key(Qt::Key_Tab);  // along the link to the joint under the start task
    QCOMPARE(tasks().Selected(), 1);
    Key(Qt::Key_Tab);  // the chain ends: the next chain's head
    QCOMPARE(tasks().Selected(), 2);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(tasks().Selected(), 1);
    QCOMPARE(QApplication::focusWidget(), field());  // Tab stays in the field

    // Enter on the start task: it has no dialog.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);  // the task that leads to the joint
    QCOMPARE(tasks().Selected(), 0);
    Key(Qt::Key_Return);
    QVERIFY(ui_->dialogs.isEmpty());
    QCOMPARE(ui_->beeps, 2);
  }

  // つなぐ: the candidate is chosen with arrows and outlined; Escape leaves
  // the program as it was, Enter links in one undoable step.
  void linkMode() {
    Lay({{0, kStartText, 1, 20, 20},
         {1, kJointText, -1, 20, 20},
         {2, kNopText, 3, 300, 20},
         {3, kJointText, -1, 300, 20},
         {4, kNopText, 5, 300, 120},
         {5, kJointText, -1, 300, 120}});
    QUndoStack& stack = window_->document().undoStack();
    field()->setFocus();

    Key(Qt::Key_L, Qt::ControlModifier);  // nothing selected
    QVERIFY(!window_->fieldKeys()->Linking());
    QCOMPARE(Hint(), QStringLiteral("つなぐタスクを先に選んでください"));
    QCOMPARE(ui_->beeps, 1);

    Key(Qt::Key_Down);  // the start task
    Key(Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(window_->fieldKeys()->Candidate(), 2);  // the nearest task that can take the joint
    auto* outline = field()->findChild<QWidget*>("LinkCandidate");
    QVERIFY(outline && outline->isVisible());
    QVERIFY(outline->geometry().contains(field()->BoxArea(2).toRect()));
    Key(Qt::Key_Down);
    QCOMPARE(window_->fieldKeys()->Candidate(), 4);
    QVERIFY(outline->geometry().contains(field()->BoxArea(4).toRect()));
    Key(Qt::Key_Tab);  // the candidates in turn
    QCOMPARE(window_->fieldKeys()->Candidate(), 2);
    Key(Qt::Key_Left);  // no candidate that way
    QCOMPARE(window_->fieldKeys()->Candidate(), 2);
    QCOMPARE(ui_->beeps, 2);
    Key(Qt::Key_Escape);
    QVERIFY(!window_->fieldKeys()->Linking());
    QVERIFY(!outline->isVisible());
    QCOMPARE(Hint(), QStringLiteral("つなぐのをやめました"));
    QCOMPARE(tasks()[0].link, QStringLiteral("1"));
    QCOMPARE(stack.count(), 0);

    Key(Qt::Key_L, Qt::ControlModifier);
    Key(Qt::Key_Down);
    Key(Qt::Key_Enter);
    QCOMPARE(tasks()[0].link, QStringLiteral("4"));
    QVERIFY(tasks()[1].Free());
    QCOMPARE(stack.count(), 1);
    stack.undo();
    QCOMPARE(tasks()[0].link, QStringLiteral("1"));
    QCOMPARE(tasks()[1].text, kJointText);
    stack.redo();

    // The start task links to a task now: nothing to link.
    Key(Qt::Key_L, Qt::ControlModifier);
    QVERIFY(!window_->fieldKeys()->Linking());
    QVERIFY(Hint().startsWith(QStringLiteral("タスク 0 はもうつながっています")));

    // An edit that takes the joint away ends link mode.
    Key(Qt::Key_Right);
    QCOMPARE(tasks().Selected(), 2);
    Key(Qt::Key_L, Qt::ControlModifier);
    QVERIFY(window_->fieldKeys()->Linking());
    QCOMPARE(window_->fieldKeys()->Candidate(), 4);
    stack.undo();  // joint 1 back: still fine
    QVERIFY(window_->fieldKeys()->Linking());
    window_->document().SetText(4, kJointText);  // the candidate can no longer take it
    QVERIFY(!window_->fieldKeys()->Linking());
    QVERIFY(!outline->isVisible());
  }

  // The palette: F2 reaches it only while it shows, Left and Right move
  // along its buttons and wrap, Escape goes back to the field. A click on
  // the icon opens the menu; the button is not left drawn pressed.
  void paletteByKeys() {
    field()->setFocus();
    Key(Qt::Key_F2);  // the start task alone: no palette
    QCOMPARE(QApplication::focusWidget(), field());
    QCOMPARE(ui_->beeps, 1);
    QVERIFY(!Hint().isEmpty());

    Key(Qt::Key_Insert, Qt::ShiftModifier);
    Key(Qt::Key_F2);
    QCOMPARE(QApplication::focusWidget(), PaletteButton(1));
    Key(Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), PaletteButton(12));
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), PaletteButton(2));
    Key(Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), field());
    Key(Qt::Key_F2);  // back where it was left
    QCOMPARE(QApplication::focusWidget(), PaletteButton(2));

    // Right in an open menu goes on to the next button's menu.
    QMenu* second = nullptr;
    WhenMenuOpens([&](QMenu* menu) {
      QTest::keyClick(menu, Qt::Key_Right);
      WhenMenuOpens([&](QMenu* next) {
        second = next;
        QTest::keyClick(next, Qt::Key_Escape);
      });
    });
    Key(Qt::Key_Down);
    QTRY_VERIFY(second);
    QCOMPARE(second, PaletteButton(3)->menu());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    Reactivate();
    QCOMPARE(QApplication::focusWidget(), PaletteButton(3));  // Escape closed the menu only

    // A press on the icon, not only on its arrow, opens the menu.
    QToolButton* button = PaletteButton(2);
    QMenu* opened = nullptr;
    WhenMenuOpens([&](QMenu* menu) {
      opened = menu;
      menu->close();
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(opened, button->menu());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(8, 8));
    QVERIFY(!button->isDown());
    Reactivate();

    // A choice from the menu leaves the button up. (That it keeps no hover
    // look once its dialog has taken the pointer away shows only on a real
    // display: the offscreen platform tells the button of the pointer itself.)
    ui_->written = TaskText("VAR", {{"S1", "a"}});
    WhenMenuOpens([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Return); });
    button->setFocus();
    Key(Qt::Key_Return);
    QCOMPARE(tasks()[2].text, TaskText("VAR", {{"S1", "a"}}));
    QVERIFY(!button->isDown());
  }

  // What a screen reader finds: the field is a list with one item per used
  // box, named as the editor names tasks and saying where each leads; the
  // palette's buttons carry their group's name and instructions.
  void accessibleField() {
    Lay({{0, kStartText, 2, 20, 20}, {2, kNopText, 7, 20, 100}, {7, kJointText, -1, 20, 180}});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(field());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ"));
    QCOMPARE(list->childCount(), 3);
    const int slots_used[] = {0, 2, 7};
    for (int i = 0; i < 3; ++i) {
      QAccessibleInterface* box = list->child(i);
      QVERIFY(box && box->isValid());
      const int slot = slots_used[i];
      QCOMPARE(box->role(), QAccessible::ListItem);
      QCOMPARE(box->text(QAccessible::Name), TaskLine(slot, tasks()[slot].text));
      QCOMPARE(box->parent(), list);
      QCOMPARE(list->indexOfChild(box), i);
      QCOMPARE(list->childAt(box->rect().center().x(), box->rect().center().y()), box);
    }
    QCOMPARE(list->child(0)->text(QAccessible::Description), QStringLiteral("次：タスク 2：NOP：何もしない"));
    QCOMPARE(list->child(1)->rect(),
             QRect(field()->mapToGlobal(field()->BoxArea(2).toRect().topLeft()), QSize(kBoxWidth, kBoxHeight)));

    // Selected by key, the box says so, and it is the list's current item.
    field()->setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    QCOMPARE(tasks().Selected(), 2);
    QVERIFY(list->child(1)->state().selected && list->child(1)->state().focused);
    QVERIFY(!list->child(0)->state().selected && !list->child(0)->state().focused);
    QCOMPARE(list->focusChild(), list->child(1));

    // A new task and its joint are new items (slots 1 and 3); undo takes them away.
    window_->AddTask();
    QCOMPARE(list->childCount(), 5);
    QCOMPARE(list->child(1)->text(QAccessible::Name), TaskLine(1, kNopText));
    QCOMPARE(list->child(3)->text(QAccessible::Name), TaskLine(3, kJointText));
    window_->Undo();
    QCOMPARE(list->childCount(), 3);
    QCOMPARE(list->child(1)->text(QAccessible::Name), TaskLine(2, kNopText));

    for (int b = 1; b <= 12; ++b) {
      QAccessibleInterface* button = QAccessible::queryAccessibleInterface(PaletteButton(b));
      QCOMPARE(button->text(QAccessible::Name), HelpText(PaletteGroupNames()[size_t(b - 1)]));
      const QString description = button->text(QAccessible::Description);
      QVERIFY(description.startsWith(QStringLiteral("命令のメニュー：")));
      QVERIFY(description.contains(PaletteButton(b)->menu()->actions().first()->text()));
    }
  }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
