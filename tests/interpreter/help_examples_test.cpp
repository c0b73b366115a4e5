// Every example of the instruction help runs as a beginner would build it,
// through tavrin-run in a copy of the samples as they are installed, with
// the starter library copied beside them as its window copies it: the
// files the examples name are files that ship with Tavrin. No example
// reports a run-time error, and each shows what its note promises.
#include <gtest/gtest.h>

#include <QImage>
#include <map>

#include "model/instruction_help.h"
#include "model/program_file.h"
#include "platform/program_files.h"
#include "program_builder.h"
#include "tavrin_run.h"

namespace {

// The example as a program: the first chain from the start task, each
// further chain (a function's) in a column of its own, every chain ending
// in a joint.
TaskTable ExampleProgram(const InstructionHelp& help) {
  const std::vector<QStringList> chains = ExampleChains(help);
  TaskTable table;
  Chain(table, chains.front());
  int slot = 100;
  for (size_t c = 1; c < chains.size(); ++c) {
    Lay(table, slot, chains[c] + QStringList{kJointText}, -1, 300);
    slot += int(chains[c].size()) + 10;
  }
  return table;
}

const QString kBox = QStringLiteral("box: ");
const QString kFinished = QStringLiteral("Tavrin: 終了しました");
const QString kRunTimeError = QStringLiteral("実行時エラー: ");
// JOY needs a game pad plugged in before the run; the test machine has none.
const QString kNoPad = kRunTimeError + QStringLiteral("ゲームコントローラのリセットが出来ていません");

class HelpExample : public testing::TestWithParam<std::string> {};

TEST_P(HelpExample, RunsWithTheShippedFilesAndShowsWhatItsNoteSays) {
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
      {"MRG", {"大吉"}},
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
      {"BIN", {"66"}},  // "B", the first byte of a bitmap file
      {"MSG", {"こんにちは"}},
      {"PNT", {"2"}},
      {"KEY", {"スペースが押されました"}},
      {"GET", {}},
      {"PUT", {}},
      {"MUS", {"OK を押すまで音楽が続きます"}},
      {"SND", {}},
  };
  const QString mnemonic = QString::fromStdString(GetParam());
  const InstructionHelp* help = FindInstructionHelp(mnemonic);
  ASSERT_NE(help, nullptr);
  SampleCopy folder;
  const QDir library(QStringLiteral(TAVRIN_LIBRARY));
  for (const QString& name : library.entryList({"*.bmp", "*.wav"}, QDir::Files))
    ASSERT_TRUE(QFile::copy(library.filePath(name), folder.Path(name))) << name.toStdString();
  const QString program = folder.Path("help_example.tvr");
  ASSERT_TRUE(WriteProgramFile(ExampleProgram(*help), program).ok());
  // Space held down for the whole run, for the examples that wait for it.
  const QString screen = folder.Path("screen.png");
  const RunOutput out = RunTavrinRun({"--virtual-time", "--max-tasks", "10000", "--hold-key", "20", "--folder",
                                      folder.dir.path(), "--screen", screen, program});

  EXPECT_FALSE(out.task_limit);
  QStringList boxes;
  for (const QString& line : out.boxes) {
    EXPECT_FALSE(line.contains("ファイルが見つかりません")) << line.toStdString();
    if (line.startsWith(kBox)) boxes << line.mid(kBox.size());
  }
  ASSERT_FALSE(boxes.isEmpty());
  EXPECT_EQ(boxes.takeLast(), kFinished);
  for (const QString& box : boxes) {
    if (mnemonic == "JOY" && box == kNoPad) continue;
    EXPECT_FALSE(box.startsWith(kRunTimeError)) << box.toStdString();
  }
  if (const auto it = shown.find(mnemonic); it != shown.end()) {
    QStringList expected;
    for (const QString& text : it->second) expected << QStringLiteral("Tavrin: ") + text;
    EXPECT_EQ(boxes, expected);
  }
  if (mnemonic == "DIM") {
    EXPECT_EQ(out.Variable("b(2)"), "50");
  }
  if (mnemonic == "PUT") {
    // The hero stands on the field: the field shows around it, the hero's
    // own colours in its middle.
    const QImage shown_screen(screen), field(library.filePath("bg_field.bmp")), hero(library.filePath("chr_hero.bmp"));
    ASSERT_FALSE(shown_screen.isNull());
    EXPECT_EQ(shown_screen.pixel(300, 380), field.pixel(300, 380));
    EXPECT_NE(shown_screen.pixel(300, 380), qRgb(0, 0, 0));
    EXPECT_EQ(shown_screen.pixel(316, 396), hero.pixel(16, 16));
  }
  if (mnemonic == "TIC") {
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_GE(boxes[0].mid(QStringLiteral("Tavrin: ").size()).toInt(), 500);
  }
}

std::vector<std::string> Mnemonics() {
  std::vector<std::string> all;
  for (const InstructionHelp& help : InstructionHelpTable()) all.emplace_back(help.mnemonic);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Every, HelpExample, testing::ValuesIn(Mnemonics()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
