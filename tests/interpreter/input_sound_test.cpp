/*
 * Checks KEY, JOY and the sound instructions against fakes that stand in for the Harness's key,
 * game pad and sound devices. Each fake has to be set in the harness before MakeRun, which passes
 * the devices into the run's services; PadRun does this in its initializer. KEY and JOY store 1 or
 * 0 into the variable k, which starts at 9, so a stored value and no store can be told apart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "harness.h"

namespace {

// Reports a key as down only while its code is in down, which tests change between tasks of the
// same run.
class HeldKeys : public KeyState {
 public:
  std::set<int> down;
  bool IsDown(int vk) override { return down.count(vk) > 0; }
};

// Returns false for any id not in plugged. The tests pair player 1 with id 0 and player 5 with id
// 4.
class FakePads : public GamePads {
 public:
  std::map<int, JoyInfo> plugged;
  bool joyGetPos(int id, JoyInfo& info) override {
    auto it = plugged.find(id);
    if (it == plugged.end()) return false;
    info = it->second;
    return true;
  }
};

// Records what a run asks of the sound device, with the number of boxes
// shown by then.
class SoundLog : public SoundOut {
 public:
  explicit SoundLog(RecordingPrompter& boxes) : boxes_(boxes) {}
  QStringList calls;
  void Beep() override { calls << "beep"; }
  void PlayMusic(const QString& path, const QByteArray&) override { calls << "music " + QFileInfo(path).fileName(); }
  void PlayEffect(const QString& path, const QByteArray&) override { calls << "effect " + QFileInfo(path).fileName(); }
  // Records how many boxes had appeared when the sound stopped, so tests can tell whether
  // silencing came before or after a box.
  void StopAll() override { calls << QStringLiteral("stop after %1 boxes").arg(boxes_.boxes.size()); }

 private:
  RecordingPrompter& boxes_;
};

QString Key(const QString& entry) { return TaskText("KEY", {{"S1", "k"}, {"S2", entry}}); }
QString Joy(const QString& player, const QString& button) {
  return TaskText("JOY", {{"S1", "k"}, {"S2", player}, {"S3", button}});
}

TEST(Key, HeldAndReleased) {
  Harness h;
  HeldKeys keys;
  h.keys = &keys;
  h.variables.Append("k", "9");
  RunContext run = h.MakeRun();
  keys.down = {0x41};
  ASSERT_TRUE(h.Exec(Key("0x41 : A"), run));
  EXPECT_EQ(h.variables.GetVariableValue("k"), "1");
  ASSERT_TRUE(h.Exec(Key("0x25 : カーソル←"), run));  // the cursor key, not a letter
  EXPECT_EQ(h.variables.GetVariableValue("k"), "0");
  keys.down = {0x25};
  ASSERT_TRUE(h.Exec(Key("0x25 : カーソル←"), run));
  EXPECT_EQ(h.variables.GetVariableValue("k"), "1");
  keys.down.clear();
  ASSERT_TRUE(h.Exec(Key("0x41 : A"), run));
  EXPECT_EQ(h.variables.GetVariableValue("k"), "0");
  // Every entry of the dialog's list reads its own code.
  for (const QString& entry : choices::Keys()) {
    // Takes the two hex digits after "0x", so "0x25 : カーソル←" holds code 0x25 down.
    keys.down = {entry.mid(2, 2).toInt(nullptr, 16)};
    ASSERT_TRUE(h.Exec(Key(entry), run));
    EXPECT_EQ(h.variables.GetVariableValue("k"), "1") << entry.toStdString();
  }
  EXPECT_FALSE(h.Exec(TaskText("KEY", {{"S1", "nothere"}, {"S2", "0x41 : A"}}), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"変数が見つかりません"});
}

struct PadRun {
  Harness h;
  FakePads pads;
  RunContext run;
  // The comma expression sets the pads before MakeRun runs. run is declared after h and pads, so
  // both exist by then.
  PadRun() : run((h.gamepads = &pads, h.MakeRun())) { h.variables.Append("k", "9"); }
  // The start task records the pads' rest positions.
  void Start() { h.Exec(kStartText, run); }
  QString Read(const QString& player, const QString& button) {
    // Resets k to 9 before each read, so a returned 9 means JOY stored nothing.
    h.variables.SetValue("k", "9");
    h.Exec(Joy(player, button), run);
    return h.variables.GetVariableValue("k");
  }
};

// With a rest of 32767, left needs x at most 16383, half the rest, and right needs x at least
// 49151, the rest and a half rounded up. 16384 and 49150 read nothing, and y follows the same
// limits for up and down.
TEST(Joy, DirectionsAtHalfAndOneAndAHalfTheRest) {
  PadRun p;
  p.pads.plugged[0] = JoyInfo{32767, 32767, 0, 0};
  p.Start();
  struct Case {
    uint32_t x, y;
    const char* up;
    const char* down;
    const char* left;
    const char* right;
  };
  for (const Case& c : {Case{32767, 32767, "0", "0", "0", "0"}, Case{16383, 32767, "0", "0", "1", "0"},
                        Case{16384, 32767, "0", "0", "0", "0"}, Case{49151, 32767, "0", "0", "0", "1"},
                        Case{49150, 32767, "0", "0", "0", "0"}, Case{32767, 16383, "1", "0", "0", "0"},
                        Case{32767, 49151, "0", "1", "0", "0"}, Case{0, 65535, "0", "1", "1", "0"}}) {
    p.pads.plugged[0] = JoyInfo{c.x, c.y, 0, 0};
    EXPECT_EQ(p.Read("1", "十字キー↑"), c.up) << c.x << "," << c.y;
    EXPECT_EQ(p.Read("1", "十字キー↓"), c.down) << c.x << "," << c.y;
    EXPECT_EQ(p.Read("1", "十字キー←"), c.left) << c.x << "," << c.y;
    EXPECT_EQ(p.Read("1", "十字キー→"), c.right) << c.x << "," << c.y;
  }
  // A cross-key name that is none of the four stores nothing.
  EXPECT_EQ(p.Read("1", "十字キー"), "9");
  EXPECT_TRUE(p.h.prompter.boxes.empty());
}

TEST(Joy, ButtonBits) {
  PadRun p;
  p.pads.plugged[4] = JoyInfo{32768, 32768, 0, 0};
  p.Start();
  // Button n is bit n - 1: 0x801 sets bits 0 and 11, and 0x400 sets bit 10.
  p.pads.plugged[4].buttons = 0x801;  // buttons 1 and 12
  EXPECT_EQ(p.Read("5", "ボタン01"), "1");
  EXPECT_EQ(p.Read("5", "ボタン12"), "1");
  EXPECT_EQ(p.Read("5", "ボタン02"), "0");
  EXPECT_EQ(p.Read("5", "ボタン11"), "0");
  p.pads.plugged[4].buttons = 0x400;
  EXPECT_EQ(p.Read("5", "ボタン11"), "1");
  EXPECT_EQ(p.Read("5", "ボタン01"), "0");
}

// Each case stops the run with its own error box and leaves k at 9: a pad missing at the start
// task, a pad unplugged since then, or a player number outside 1 to 5 or not a whole number.
TEST(Joy, Refusals) {
  struct Case {
    QString player;
    bool plugged_at_start, plugged_now;
    QString message;
  };
  for (const Case& c :
       {Case{"1", false, true, "ゲームコントローラのリセットが出来ていません"},
        Case{"1", true, false, "ジョイスティックの取得に失敗しました"},
        Case{"0", true, true, "プレイヤー番号が不正です"}, Case{"6", true, true, "プレイヤー番号が不正です"},
        Case{"a", true, true, "プレイヤー番号が不正です"}, Case{"", true, true, "プレイヤー番号が不正です"},
        Case{"1.5", true, true, "プレイヤー番号が不正です"}}) {
    PadRun p;
    if (c.plugged_at_start) p.pads.plugged[0] = JoyInfo{32768, 32768, 0, 1};
    p.Start();
    if (c.plugged_now)
      p.pads.plugged[0] = JoyInfo{32768, 32768, 0, 1};
    else
      p.pads.plugged.clear();
    EXPECT_EQ(p.Read(c.player, "ボタン01"), "9") << c.player.toStdString();
    EXPECT_FALSE(p.run.running);
    EXPECT_EQ(p.h.BoxTexts(), QStringList{c.message}) << c.player.toStdString();
    EXPECT_EQ(p.h.prompter.boxes[0].title, "実行時エラー");
  }
}

// The sounds sit in a subfolder, so "../folder/a.wav" leaves it and comes back in. The folder name
// lets a case put a blank into the path. Both sound files are left empty.
struct SoundRun {
  QTemporaryDir dir;
  Harness h;
  SoundLog log{h.prompter};
  SoundRun(const QString& folder_name = "folder") {
    QDir(dir.path()).mkdir(folder_name);
    h.folder = dir.filePath(folder_name);
    h.sound = &log;
    for (const char* name : {"a.wav", "b.wav"}) {
      QFile f(h.folder + "/" + name);
      f.open(QIODevice::WriteOnly);
    }
  }
};

TEST(Sound, ChannelsAndSilenceAtTheEnd) {
  SoundRun s;
  s.h.RunChain({TaskText("BEP"), TaskText("MUS", {{"S1", "a.wav"}}), TaskText("SND", {{"S1", "b.wav"}}),
                TaskText("SND", {{"S1", "a.wav"}})});
  // "stop after 1 boxes" shows that the sound is silenced after the finish box appears, not before
  // it.
  EXPECT_EQ(s.log.calls, (QStringList{"beep", "music a.wav", "effect b.wav", "effect a.wav", "stop after 1 boxes"}));
  EXPECT_EQ(s.h.BoxTexts(), QStringList{"終了しました"});
}

// In a folder whose path has a blank, SND refuses with the path in its box while MUS still plays.
// %1 stands for the folder and is filled in before comparing.
TEST(Sound, MissingFilesAndBlanksInThePath) {
  struct Case {
    QString folder, text, message;
    QStringList calls;
  };
  for (const Case& c : {Case{"folder", TaskText("MUS", {{"S1", "none.wav"}}), "ファイルが見つかりません", {}},
                        Case{"folder", TaskText("SND", {{"S1", "none.wav"}}), "ファイルが見つかりません", {}},
                        Case{"folder", TaskText("SND", {{"S1", "../folder/a.wav"}}), "ファイルが見つかりません", {}},
                        Case{"my folder", TaskText("SND", {{"S1", "a.wav"}}), "パスが不正です\r\n[ %1/a.wav ]", {}},
                        Case{"my folder", TaskText("MUS", {{"S1", "a.wav"}}), "", {"music a.wav"}}}) {
    SoundRun s(c.folder);
    RunContext run = s.h.MakeRun();
    EXPECT_EQ(s.h.Exec(c.text, run), c.message.isEmpty()) << c.text.toStdString();
    const QString message = c.message.contains("%1") ? c.message.arg(s.h.folder) : c.message;
    EXPECT_EQ(s.h.BoxTexts(), message.isEmpty() ? QStringList{} : QStringList{message}) << c.text.toStdString();
    EXPECT_EQ(s.log.calls, c.calls) << c.text.toStdString();
  }
}

TEST(Sound, SilencedAfterAnErrorToo) {
  SoundRun s;
  s.h.RunChain({TaskText("MUS", {{"S1", "a.wav"}}), TaskText("SND", {{"S1", "gone.wav"}})});
  // Even when a missing file ends the run, the sound still stops, after two boxes have been shown.
  EXPECT_EQ(s.log.calls, (QStringList{"music a.wav", "stop after 2 boxes"}));
}

}  // namespace
