/*
 * Checks that KeyboardState, once installed, tracks which keys are down from the Qt key events a
 * window receives, and answers through IsDown and GetKeyState by numeric key code. The fixture
 * sends synthetic QKeyEvents straight to a shown window, with a scan code and a repeat flag, then
 * reads the state back. The cases cover press and release, auto-repeat, ReleaseAll, a key released
 * under another meaning, the loss of focus, and the key codes VirtualKeyOf gives.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>

#include "platform/key_state.h"

namespace {

// Each test gets a fresh window and state; Install runs before the window is shown.
struct KeyWindow : testing::Test {
  QWindow window;
  KeyboardState keys;
  void SetUp() override {
    keys.Install();
    window.show();
  }
  // sendEvent delivers synchronously, so the state is already updated when Send returns.
  void Send(QEvent::Type type, int key, Qt::KeyboardModifiers mods = {}, quint32 scan = 0, bool repeat = false) {
    QKeyEvent event(type, key, mods, scan, 0, 0, QString(), repeat);
    QCoreApplication::sendEvent(&window, &event);
  }
};

TEST_F(KeyWindow, PressAndRelease) {
  Send(QEvent::KeyPress, Qt::Key_A);
  EXPECT_TRUE(keys.IsDown(0x41));
  // A held key shows in GetKeyState as the 0x80 bit.
  EXPECT_EQ(keys.GetKeyState(0x41) & 0x80, 0x80);
  EXPECT_FALSE(keys.IsDown(0x25));
  Send(QEvent::KeyRelease, Qt::Key_A);
  EXPECT_FALSE(keys.IsDown(0x41));
  EXPECT_EQ(keys.GetKeyState(0x41), 0);
  // Codes out of range, such as -1 or 100000, read 0.
  EXPECT_EQ(keys.GetKeyState(-1), 0);
  EXPECT_EQ(keys.GetKeyState(100000), 0);
}

TEST_F(KeyWindow, AutoRepeatIsNoRelease) {
  Send(QEvent::KeyPress, Qt::Key_Space);
  // Auto-repeat comes as a release and press pair marked repeat; the key must stay down through
  // it.
  Send(QEvent::KeyRelease, Qt::Key_Space, {}, 0, true);
  Send(QEvent::KeyPress, Qt::Key_Space, {}, 0, true);
  EXPECT_TRUE(keys.IsDown(0x20));
  Send(QEvent::KeyRelease, Qt::Key_Space);
  EXPECT_FALSE(keys.IsDown(0x20));
}

// Forgotten (a run starts), a key still held counts again once it repeats;
// a repeat under another meaning does not take the key's first one away.
TEST_F(KeyWindow, ForgottenKeyCountsAgainWhenItRepeats) {
  Send(QEvent::KeyPress, Qt::Key_Right, {}, 20);
  keys.ReleaseAll();
  EXPECT_FALSE(keys.IsDown(0x27));
  // After ReleaseAll a repeated release keeps the key up; only the repeated press brings it back.
  Send(QEvent::KeyRelease, Qt::Key_Right, {}, 20, true);
  EXPECT_FALSE(keys.IsDown(0x27));
  Send(QEvent::KeyPress, Qt::Key_Right, {}, 20, true);
  EXPECT_TRUE(keys.IsDown(0x27));
  Send(QEvent::KeyRelease, Qt::Key_Right, {}, 20);
  EXPECT_FALSE(keys.IsDown(0x27));

  Send(QEvent::KeyPress, Qt::Key_1, {}, 10);
  Send(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, true);
  Send(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10);
  // The shifted repeat shares scan code 10, so the final release still clears 0x31.
  EXPECT_FALSE(keys.IsDown(0x31));
}

TEST_F(KeyWindow, ReleaseFindsTheKeyPressedUnderAnotherMeaning) {
  // 1 pressed, then Shift: the release comes as "!" on the same physical key.
  Send(QEvent::KeyPress, Qt::Key_1, {}, 10);
  EXPECT_TRUE(keys.IsDown(0x31));
  // The release is matched by scan code 10, not by the key it reports.
  Send(QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10);
  EXPECT_FALSE(keys.IsDown(0x31));
}

TEST_F(KeyWindow, LosingTheFocusReleasesEverything) {
  Send(QEvent::KeyPress, Qt::Key_Left);
  QEvent deactivate(QEvent::ApplicationDeactivate);
  // Sent to the application, not the window.
  QCoreApplication::sendEvent(qApp, &deactivate);
  EXPECT_FALSE(keys.IsDown(0x25));
}

TEST_F(KeyWindow, VirtualKeyCodes) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int vk;
  };
  for (const Case& c :
       {Case{Qt::Key_A, {}, 0x41}, Case{Qt::Key_Z, {}, 0x5A}, Case{Qt::Key_5, {}, 0x35},
        Case{Qt::Key_5, Qt::KeypadModifier, 0x65}, Case{Qt::Key_Backspace, {}, 0x08}, Case{Qt::Key_Return, {}, 0x0D},
        Case{Qt::Key_Enter, Qt::KeypadModifier, 0x0D}, Case{Qt::Key_Space, {}, 0x20}, Case{Qt::Key_Left, {}, 0x25},
        Case{Qt::Key_Up, {}, 0x26}, Case{Qt::Key_Right, {}, 0x27}, Case{Qt::Key_Down, {}, 0x28},
        Case{Qt::Key_Escape, {}, 0x1B}, Case{Qt::Key_Shift, {}, 0x10}, Case{Qt::Key_Control, {}, 0x11},
        Case{Qt::Key_F1, {}, 0x70}, Case{Qt::Key_Tab, {}, 0x09}, Case{Qt::Key_Delete, {}, 0x2E}}) {
    QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(platform::VirtualKeyOf(event), c.vk) << std::hex << c.key;
  }
}

TEST_F(KeyWindow, KeysTypedThroughTheWindowSystem) {
  QTest::keyPress(&window, Qt::Key_Left);
  EXPECT_TRUE(keys.IsDown(0x25));
  EXPECT_FALSE(keys.IsDown(0x41));
  QTest::keyRelease(&window, Qt::Key_Left);
  EXPECT_FALSE(keys.IsDown(0x25));
}

}  // namespace
