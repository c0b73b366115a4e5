#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/stat.h>
#include <QTemporaryDir>

#include "../interpreter/harness.h"
#include "../virtual_pad.h"
#include "platform/folder_file.h"
#include "platform/game_pads.h"
#include "platform/pad_mapping.h"

namespace {

struct Pads : testing::Test {
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real game pad is attached";
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER); }
};

JoyInfo Query(SystemGamePads& pads, int id) {
  JoyInfo info;
  EXPECT_TRUE(pads.joyGetPos(id, info)) << "player " << id + 1;
  return info;
}

TEST_F(Pads, AbsentPadsDoNotAnswer) {
  SystemGamePads pads;
  for (int id : {0, 1, 4, 5, -1}) {
    JoyInfo info;
    EXPECT_FALSE(pads.joyGetPos(id, info)) << id;
    EXPECT_EQ(pads.Arrival(id).serial, 0u) << id;
  }
}

TEST_F(Pads, UnrecognisedPadReadsRaw) {
  VirtualPad pad(1);
  ASSERT_TRUE(pad.handle) << SDL_GetError();
  SystemGamePads pads;
  EXPECT_FALSE(pads.Describe(0).recognised);
  EXPECT_EQ(pads.Describe(0).name, "virtual pad");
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
    pad.Hat(c.hat);
    const JoyInfo info = Query(pads, 0);
    EXPECT_EQ(info.x, c.want_x) << c.x << " hat " << int(c.hat);
    EXPECT_EQ(info.y, c.want_y) << c.y << " hat " << int(c.hat);
  }
  pad.Button(0, true);
  pad.Button(11, true);
  EXPECT_EQ(Query(pads, 0).buttons, 0x801u);
  JoyInfo other;
  EXPECT_FALSE(pads.joyGetPos(1, other));
  pad.Unplug();
  JoyInfo info;
  EXPECT_FALSE(pads.joyGetPos(0, info));
}

// SDL maps a pad of the game-controller type itself: its buttons in SDL's
// order, the triggers on axes 4 and 5. JOY's numbers follow the names.
TEST_F(Pads, RecognisedPadButtonNumbers) {
  VirtualPad pad(2, SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_TRUE(pad.handle) << SDL_GetError();
  SystemGamePads pads;
  ASSERT_TRUE(pads.Describe(0).recognised);
  // SDL's own order for virtual pads: a b x y back guide start leftstick
  // rightstick leftshoulder rightshoulder dpup dpdown dpleft dpright.
  const struct {
    int virtual_button;
    uint32_t joy_bit;  // 0: no JOY button
  } buttons[] = {{0, 1u << 0},  {1, 1u << 1}, {2, 1u << 2}, {3, 1u << 3}, {9, 1u << 4},
                 {10, 1u << 5}, {4, 1u << 6}, {6, 1u << 7}, {7, 1u << 8}, {8, 1u << 9},
                 {5, 0},        {11, 0},      {12, 0},      {13, 0},      {14, 0}};
  for (const auto& b : buttons) {
    pad.Button(b.virtual_button, true);
    EXPECT_EQ(Query(pads, 0).buttons, b.joy_bit) << "virtual button " << b.virtual_button;
    pad.Button(b.virtual_button, false);
  }
  // The triggers: pressed from half-way down. SDL spreads a trigger's
  // whole axis (resting at -32768) over 0 to 32767, so half-way is near raw 0.
  for (const auto& [axis, value, bit] : {std::tuple{4, -2000, 0u}, std::tuple{4, 2000, 1u << 10},
                                         std::tuple{5, 32767, 1u << 11}, std::tuple{5, -32768, 0u}}) {
    pad.Axis(axis, value);
    EXPECT_EQ(Query(pads, 0).buttons, bit) << "axis " << axis << " at " << value;
    pad.Axis(axis, -32768);
  }
  // The cross: the d-pad, or the left stick.
  pad.Button(11, true);
  EXPECT_EQ(Query(pads, 0).y, 0u);
  pad.Button(11, false);
  pad.Button(14, true);
  EXPECT_EQ(Query(pads, 0).x, 65535u);
  pad.Button(14, false);
  pad.Stick(-32768, 32767);
  const JoyInfo stick = Query(pads, 0);
  EXPECT_EQ(stick.x, 0u);
  EXPECT_EQ(stick.y, 65535u);
}

// Two makes of pad with different layouts: once mapped, the same physical
// button reads as the same JOY button on both.
TEST_F(Pads, TwoLayoutsMappedReadTheSame) {
  VirtualPad first(3, SDL_JOYSTICK_TYPE_UNKNOWN, 4, 12, 1, "first make");
  VirtualPad second(4, SDL_JOYSTICK_TYPE_UNKNOWN, 6, 10, 0, "second make");
  ASSERT_TRUE(first.handle && second.handle) << SDL_GetError();
  ASSERT_NE(first.Guid(), second.Guid());
  // The first: face buttons 3 2 1 0 (A is b3), shoulders b4 b5, back b8,
  // start b9, sticks b10 b11, triggers on b6 b7, the cross on its hat. The
  // second: face buttons 0 1 2 3, shoulders b4 b5, back b6, start b7,
  // sticks b8 b9, triggers on axes 2 and 5 resting at one end, the cross
  // on two axes 4 (left/right) and 3 (up/down).
  ASSERT_GE(SystemGamePads::AddMapping(
                first.Guid() + ",first make,a:b3,b:b2,x:b1,y:b0,leftshoulder:b4,rightshoulder:b5,back:b8,"
                               "start:b9,leftstick:b10,rightstick:b11,lefttrigger:b6,righttrigger:b7,"
                               "dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,platform:Linux,")
                .ok(),
            true);
  ASSERT_TRUE(SystemGamePads::AddMapping(second.Guid() +
                                         ",second make,a:b0,b:b1,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,back:b6,"
                                         "start:b7,leftstick:b8,rightstick:b9,lefttrigger:a2,righttrigger:a5,"
                                         "dpup:-a3,dpdown:+a3,dpleft:-a4,dpright:+a4,leftx:a0,lefty:a1,platform:Linux,")
                  .ok());
  second.Axis(2, -32768);
  second.Axis(5, -32768);
  SystemGamePads pads;
  ASSERT_TRUE(pads.Describe(0).recognised);
  ASSERT_TRUE(pads.Describe(1).recognised);
  // Physical button: how to press it on each pad.
  struct Press {
    const char* what;
    std::function<void(bool)> first, second;
    uint32_t joy_bit;
  };
  auto button = [](VirtualPad& p, int b) { return [&p, b](bool down) { p.Button(b, down); }; };
  auto trigger = [](VirtualPad& p, int a) { return [&p, a](bool down) { p.Axis(a, down ? 32767 : -32768); }; };
  const std::vector<Press> presses = {
      {"A", button(first, 3), button(second, 0), 1u << 0},    {"B", button(first, 2), button(second, 1), 1u << 1},
      {"X", button(first, 1), button(second, 2), 1u << 2},    {"Y", button(first, 0), button(second, 3), 1u << 3},
      {"LB", button(first, 4), button(second, 4), 1u << 4},   {"RB", button(first, 5), button(second, 5), 1u << 5},
      {"Back", button(first, 8), button(second, 6), 1u << 6}, {"Start", button(first, 9), button(second, 7), 1u << 7},
      {"LS", button(first, 10), button(second, 8), 1u << 8},  {"RS", button(first, 11), button(second, 9), 1u << 9},
      {"LT", button(first, 6), trigger(second, 2), 1u << 10}, {"RT", button(first, 7), trigger(second, 5), 1u << 11},
  };
  for (const Press& p : presses) {
    p.first(true);
    p.second(true);
    EXPECT_EQ(Query(pads, 0).buttons, p.joy_bit) << p.what;
    EXPECT_EQ(Query(pads, 1).buttons, p.joy_bit) << p.what;
    p.first(false);
    p.second(false);
  }
  // The cross: a hat on the first, two axes on the second.
  first.Hat(SDL_HAT_LEFT);
  second.Axis(4, -32768);
  for (int id : {0, 1}) {
    const JoyInfo info = Query(pads, id);
    EXPECT_EQ(info.x, 0u) << id;
    EXPECT_EQ(info.y, 32768u) << id;
    EXPECT_EQ(info.buttons, 0u) << id;
  }
}

// The user's mappings file in the configuration folder makes a pad known;
// a file that is no regular file or too large is refused, and pads read raw.
TEST_F(Pads, UserMappingsFile) {
  VirtualPad pad(5, SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1, "taught pad");
  ASSERT_TRUE(pad.handle);
  QTemporaryDir fifo_dir;
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo_dir.filePath(platform::kPadMappingsFile)).constData(), 0600), 0);
  {
    SystemGamePads pads(fifo_dir.path());
    EXPECT_FALSE(pads.LoadUserMappings().ok());
    EXPECT_FALSE(pads.Describe(0).recognised);
  }
  QTemporaryDir big_dir;
  const QString big = big_dir.filePath(platform::kPadMappingsFile);
  ASSERT_TRUE(QFile(big).open(QIODevice::WriteOnly));
  ASSERT_TRUE(QFile(big).resize(platform::kMaxPadMappingsBytes + 1));
  {
    SystemGamePads pads(big_dir.path());
    EXPECT_FALSE(pads.LoadUserMappings().ok());
    EXPECT_FALSE(pads.Describe(0).recognised);
  }
  QTemporaryDir empty_dir;
  ASSERT_TRUE(platform::WriteFolderFile(empty_dir.path(), platform::kPadMappingsFile, {}).ok());
  EXPECT_TRUE(SystemGamePads(empty_dir.path()).LoadUserMappings().ok());
  QTemporaryDir dir;
  const QString line = pad.Guid() + ",taught pad,a:b7,platform:Linux,";
  ASSERT_TRUE(
      platform::WriteFolderFile(dir.path(), platform::kPadMappingsFile, "# mine\n" + line.toLatin1() + "\n").ok());
  SystemGamePads pads(dir.path());
  EXPECT_TRUE(pads.Describe(0).recognised);
  pad.Button(7, true);
  EXPECT_EQ(Query(pads, 0).buttons, 1u);
}

// JOY through the real pads, from the start task on.
struct PadRun {
  Harness h;
  SystemGamePads pads;
  RunContext run;
  PadRun() : run((h.gamepads = &pads, h.MakeRun())) { h.variables.Append("k", "9"); }
  void Start() { h.Exec(kStartText, run); }
  QString Read(const QString& button, int player = 1) {
    h.variables.SetValue("k", "9");
    h.Exec(TaskText("JOY", {{"S1", "k"}, {"S2", QString::number(player)}, {"S3", button}}), run);
    return h.variables.GetVariableValue("k");
  }
};

TEST_F(Pads, CrossKeyOnAHatAndButtons) {
  VirtualPad pad(6);
  ASSERT_TRUE(pad.handle);
  PadRun p;
  p.Start();
  EXPECT_TRUE(p.h.pads[0].ready);
  EXPECT_EQ(p.h.pads[0].neutral_x, 32768u);
  EXPECT_FALSE(p.h.pads[1].ready);
  pad.Hat(SDL_HAT_UP);
  EXPECT_EQ(p.Read("十字キー↑"), "1");
  EXPECT_EQ(p.Read("十字キー←"), "0");
  pad.Hat(SDL_HAT_CENTERED);
  EXPECT_EQ(p.Read("十字キー↑"), "0");
  pad.Button(11, true);
  EXPECT_EQ(p.Read("ボタン12"), "1");
  EXPECT_EQ(p.Read("ボタン01"), "0");
  EXPECT_TRUE(p.h.prompter.boxes.empty());
  pad.Unplug();
  EXPECT_EQ(p.Read("ボタン12"), "9");  // the failed query stores nothing
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"ジョイスティックの取得に失敗しました"});
}

// Pads plugged in and pulled out while a run goes on: a new pad takes the
// next free player, a pulled one fails for its player only, and a pad
// plugged in again takes the player that was freed.
TEST_F(Pads, PadsComeAndGoDuringARun) {
  PadRun p;
  p.Start();
  EXPECT_EQ(p.Read("ボタン01"), "9");
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"ゲームコントローラのリセットが出来ていません"});
  p.h.prompter.boxes.clear();

  auto first = std::make_unique<VirtualPad>(7);
  ASSERT_TRUE(first->handle);
  first->Button(0, true);
  EXPECT_EQ(p.Read("ボタン01"), "1");
  VirtualPad second(8, SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
  second.Button(1, true);
  EXPECT_EQ(p.Read("ボタン02", 2), "1");
  EXPECT_EQ(p.Read("ボタン02", 1), "0");
  EXPECT_TRUE(p.h.prompter.boxes.empty());

  first->Unplug();
  EXPECT_EQ(p.Read("ボタン01", 1), "9");
  EXPECT_EQ(p.h.BoxTexts(), QStringList{"ジョイスティックの取得に失敗しました"});
  p.h.prompter.boxes.clear();
  EXPECT_EQ(p.Read("ボタン02", 2), "1");  // player 2 goes on

  VirtualPad third(9);
  third.Button(2, true);
  EXPECT_EQ(p.Read("ボタン03", 1), "1");
  EXPECT_EQ(p.Read("ボタン03", 2), "0");
  EXPECT_TRUE(p.h.prompter.boxes.empty());
}

// A whole headless run: a pad comes while the program waits, is taken up as
// player 1 by JOY, and goes while the program holds its button down.
TEST_F(Pads, PadPluggedAndPulledDuringAHeadlessRun) {
  Harness h;
  SystemGamePads pads;
  h.gamepads = &pads;
  std::unique_ptr<VirtualPad> pad;
  h.pump.on_events = [&] {
    // s is 1 once n counts from 0.
    if (!h.variables.VariableExists("s") || h.variables.GetVariableValue("s") != "1") return;
    const int n = h.variables.GetVariableValue("n").toInt();
    if (n >= 2 && !pad) pad = std::make_unique<VirtualPad>(10);
    if (n >= 5 && pad && pad->handle) pad->Button(4, true);
    if (n >= 10 && pad) pad->Unplug();
  };
  auto cmp = [](const QString& left, const QString& op, const QString& right, const QString& label) {
    return TaskText("CMP", {{"L", left}, {"OP", op}, {"R", right}, {"S2", label}});
  };
  const QString joy = TaskText("JOY", {{"S1", "b"}, {"S2", "1"}, {"S3", "ボタン05"}});
  const QString wait = TaskText("HLT", {{"S1", "10"}});
  const QString count = TaskText("INC", {{"S1", "n"}, {"S2", "1"}});
  const QStringList boxes = h.RunChain({TaskText("VAR", {{"S1", "b"}}),
                                        TaskText("VAR", {{"S1", "s"}}),
                                        TaskText("MOV", {{"S1", "s"}, {"S2", "0"}}, "number"),
                                        TaskText("VAR", {{"S1", "n"}}),
                                        TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"),
                                        TaskText("MOV", {{"S1", "s"}, {"S2", "1"}}, "number"),
                                        TaskText("LBL", {{"S1", "early"}}),
                                        wait,
                                        count,
                                        cmp("n", "＜", "3", "early"),
                                        TaskText("LBL", {{"S1", "poll"}}),
                                        wait,
                                        count,
                                        joy,
                                        cmp("b", "＝", "0", "poll"),
                                        TaskText("MSG", {{"S1", "\"押されました\""}}, "string"),
                                        TaskText("LBL", {{"S1", "hold"}}),
                                        wait,
                                        count,
                                        joy,
                                        cmp("b", "＝", "1", "hold")});
  EXPECT_EQ(boxes, QStringList({"押されました", "ジョイスティックの取得に失敗しました", "終了しました"}));
  EXPECT_GE(h.variables.GetVariableValue("n").toInt(), 10);
}

}  // namespace
