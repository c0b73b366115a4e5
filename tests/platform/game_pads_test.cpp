#include <gtest/gtest.h>

#include <SDL.h>

#include "../interpreter/harness.h"
#include "platform/game_pads.h"

namespace {

// A virtual pad with two axes, twelve buttons and a hat, as SDL's own tests
// attach one.
struct VirtualPad {
  int index = -1;
  SDL_Joystick* handle = nullptr;
  VirtualPad() {
    index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 12, 1);
    if (index >= 0) handle = SDL_JoystickOpen(index);
  }
  ~VirtualPad() { Unplug(); }
  void Unplug() {
    if (handle) SDL_JoystickClose(handle);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    handle = nullptr;
    index = -1;
  }
  void Stick(int x, int y) {
    SDL_JoystickSetVirtualAxis(handle, 0, Sint16(x));
    SDL_JoystickSetVirtualAxis(handle, 1, Sint16(y));
  }
};

struct Pads : testing::Test {
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real game pad is attached";
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_JOYSTICK); }
};

TEST_F(Pads, AbsentPadsDoNotAnswer) {
  for (int id : {0, 1, 4, 5, -1}) {
    JoyInfo info;
    EXPECT_EQ(platform::joyGetPos(id, info), platform::kJoyUnplugged) << id;
  }
}

TEST_F(Pads, AxesHatAndButtons) {
  VirtualPad pad;
  ASSERT_EQ(pad.index, 0) << SDL_GetError();
  struct Case {
    int x, y;
    Uint8 hat;
    uint32_t want_x, want_y;
  };
  for (const Case& c : {Case{0, 0, SDL_HAT_CENTERED, 32768, 32768}, Case{-32768, 32767, SDL_HAT_CENTERED, 0, 65535},
                        Case{0, 0, SDL_HAT_LEFTUP, 0, 0}, Case{0, 0, SDL_HAT_RIGHTDOWN, 65535, 65535},
                        // A stick out of its rest wins over the hat.
                        Case{20000, 0, SDL_HAT_LEFT, 52768, 32768}, Case{1000, -1000, SDL_HAT_DOWN, 33768, 65535}}) {
    pad.Stick(c.x, c.y);
    SDL_JoystickSetVirtualHat(pad.handle, 0, c.hat);
    JoyInfo info;
    ASSERT_EQ(platform::joyGetPos(0, info), platform::kJoyNoError);
    EXPECT_EQ(info.x, c.want_x) << c.x << " hat " << int(c.hat);
    EXPECT_EQ(info.y, c.want_y) << c.y << " hat " << int(c.hat);
  }
  SDL_JoystickSetVirtualButton(pad.handle, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(pad.handle, 11, SDL_PRESSED);
  JoyInfo info;
  ASSERT_EQ(platform::joyGetPos(0, info), platform::kJoyNoError);
  EXPECT_EQ(info.buttons, 0x801u);
  JoyInfo other;
  EXPECT_EQ(platform::joyGetPos(1, other), platform::kJoyUnplugged);
  pad.Unplug();
  EXPECT_EQ(platform::joyGetPos(0, info), platform::kJoyUnplugged);
}

// JOY through the real pads, from the start task on.
struct PadRun {
  Harness h;
  SystemGamePads pads;
  RunContext run;
  PadRun() : run((h.gamepads = &pads, h.MakeRun())) { h.variables.Append("k", "9"); }
  void Start() { h.Exec(kStartText, run); }
  QString Read(const QString& button) {
    h.Exec(TaskText("JOY", {{"S1", "k"}, {"S2", "1"}, {"S3", button}}), run);
    return h.variables.GetVariableValue("k");
  }
};

TEST_F(Pads, CrossKeyOnAHatAndButtons) {
  VirtualPad pad;
  ASSERT_EQ(pad.index, 0);
  PadRun p;
  p.Start();
  EXPECT_TRUE(p.h.pads[0].ready);
  EXPECT_EQ(p.h.pads[0].neutral_x, 32768u);
  EXPECT_FALSE(p.h.pads[1].ready);
  SDL_JoystickSetVirtualHat(pad.handle, 0, SDL_HAT_UP);
  EXPECT_EQ(p.Read("十字キー↑"), "1");
  EXPECT_EQ(p.Read("十字キー←"), "0");
  SDL_JoystickSetVirtualHat(pad.handle, 0, SDL_HAT_CENTERED);
  EXPECT_EQ(p.Read("十字キー↑"), "0");
  SDL_JoystickSetVirtualButton(pad.handle, 11, SDL_PRESSED);
  EXPECT_EQ(p.Read("ボタン12"), "1");
  EXPECT_EQ(p.Read("ボタン01"), "0");
  EXPECT_TRUE(p.h.prompter.boxes.empty());
  pad.Unplug();
  p.h.variables.SetValue("k", "9");
  EXPECT_EQ(p.Read("ボタン12"), "9");  // the failed query stores nothing
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"ジョイスティックの取得に失敗しました"});
}

TEST_F(Pads, PadPluggedInAfterTheStartIsNotReady) {
  PadRun p;
  p.Start();
  VirtualPad pad;
  ASSERT_EQ(pad.index, 0);
  EXPECT_EQ(p.Read("ボタン01"), "9");
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"ゲームコントローラのリセットが出来ていません"});
}

}  // namespace
