// Every example of the instruction help runs as a beginner would build it,
// without a run-time error, and shows what its note promises.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <map>

#include "harness.h"
#include "interpreter/screen.h"
#include "model/instruction_help.h"
#include "model/program_file.h"
#include "platform/program_files.h"

namespace {

class SpaceHeld : public KeyState {
 public:
  bool IsDown(int virtual_key) override { return virtual_key == 0x20; }
};

class RestingPad : public GamePads {
 public:
  bool joyGetPos(int, JoyInfo& info) override {
    info = JoyInfo{32767, 32767, 0, 0};
    return true;
  }
};

// The files that the examples name, in Tavrin's folder.
void MakeExampleFiles(const QString& folder) {
  TaskTable next;
  next.ResetToInitial();
  ASSERT_TRUE(WriteProgramFile(next, folder + "/stage2.tvr").ok());
  for (const char* name : {"shot.bmp", "player.bmp"}) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(folder + "/" + name, "BMP"));
  }
  for (const char* name : {"bgm.wav", "hit.wav", "score.dat"}) {
    QFile file(folder + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(16, '\0'));
  }
}

// The first chain from the start task, each further chain (a function's) in
// slots of its own, every chain ending in a joint.
void Build(Harness& h, const std::vector<QStringList>& chains) {
  h.Chain(chains.front());
  int slot = 100;
  for (size_t c = 1; c < chains.size(); ++c) {
    for (const QString& text : chains[c]) {
      h.program.tasks[slot] = TaskRecord{text, QString::number(slot + 1)};
      ++slot;
    }
    h.program.tasks[slot] = TaskRecord{kJointText, "-1"};
    slot += 10;
  }
}

TEST(HelpExamples, RunWithoutErrorsAndShowWhatTheNoteSays) {
  // The message boxes that an example shows before the finish box, where
  // the result does not depend on the clock or chance.
  const std::map<QString, QStringList> shown = {
      {"NOP", {"次のタスクに進みました"}},
      {"VAR", {"0"}},
      {"MOV", {"12"}},
      {"INC", {"-1"}},
      {"SWP", {"2"}},
      {"CAL", {"3"}},
      {"SVC", {"得点：42"}},
      {"DIM", {}},
      {"LBL", {"3"}},
      {"CMP", {"スペースが押されています"}},
      {"FUN", {"4"}},
      {"CLL", {"こんにちは", "こんにちは"}},
      {"RET", {"戻ってきました"}},
      {"END", {"ここで終わります"}},
      {"MRG", {}},
      {"HLT", {"3 秒待ちます", "3 秒たちました"}},
      {"ABS", {"5"}},
      {"NEG", {"-5"}},
      {"SQR", {"1414"}},
      {"CAT", {"こんにちは、Tavrin"}},
      {"MID", {"う"}},
      {"LEN", {"6"}},
      {"INS", {"2"}},
      {"DAT", {"ab"}},
      {"RED", {"りんご", "みかん"}},
      {"RES", {"1"}},
      {"BIN", {"65"}},
      {"MSG", {"こんにちは"}},
      {"PNT", {"2"}},
      {"KEY", {"スペースが押されました"}},
      {"JOY", {"0"}},
  };
  for (const InstructionHelp& help : InstructionHelpTable()) {
    const QString mnemonic = HelpText(help.mnemonic);
    QTemporaryDir folder;
    MakeExampleFiles(folder.path());
    Harness h;
    Screen screen;
    SpaceHeld space;
    RestingPad pad;
    h.screen = &screen;
    h.folder = folder.path();
    h.keys = &space;
    h.gamepads = &pad;
    Build(h, ExampleChains(help));
    RunContext run = h.MakeRun();
    run.task_limit = 10000;
    RunLoop(run);

    EXPECT_FALSE(run.stopped_by_limit) << mnemonic.toStdString();
    QStringList boxes;
    for (const auto& box : h.prompter.boxes) {
      EXPECT_EQ(box.title, kAppTitle) << mnemonic.toStdString() << ": " << box.text.toStdString();
      boxes << box.text;
    }
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.takeLast(), "終了しました") << mnemonic.toStdString();
    if (const auto it = shown.find(mnemonic); it != shown.end()) {
      EXPECT_EQ(boxes, it->second) << mnemonic.toStdString();
    }
    if (mnemonic == "DIM") {
      EXPECT_EQ(h.variables.GetVariableValue("b(2)"), "50");
    }
    if (mnemonic == "TIC") {
      EXPECT_GE(boxes.value(0).toInt(), 500);
    }
  }
}

}  // namespace
