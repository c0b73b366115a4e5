#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "harness.h"
#include "interpreter/run_control.h"
#include "model/program_file.h"
#include "platform/program_files.h"

namespace {

QString Cmp(const QString& l, const QString& op, const QString& r, const QString& label = "x") {
  return TaskText("CMP", {{"L", l}, {"OP", op}, {"R", r}, {"S2", label}});
}
QString Lbl(const QString& name) { return TaskText("LBL", {{"S1", name}}); }
QString Fun(const QString& name) { return TaskText("FUN", {{"S1", name}}); }
QString Cll(const QString& name) { return TaskText("CLL", {{"S1", name}}); }
const QString kRet = "RET：関数から脱出する";
QString One(const char* mnemonic, const QString& name) { return TaskText(mnemonic, {{"S1", name}}); }

TEST(Control, CmpComparesCanonicalTexts) {
  struct Case {
    QString l, op, r;
    bool jumps;
  };
  for (const Case& c :
       {Case{"5", "≧", "5", true}, Case{"5", "＞", "5", false}, Case{"7", "＝", "007", true},
        Case{"7", "≠", "007", false}, Case{"s", "≧", "0", true}, Case{"s", "＝", "0", false},
        Case{"s", "＝", "\"ab\"", true}, Case{"s", "＝", "\"AB\"", false}, Case{"1.50", "＝", "1.5", true},
        Case{"2", "≦", "10", true}, Case{"2", "＜", "2", false}, Case{"-1", "＜", "0", true},
        Case{"-0", "＝", "0", true}, Case{"123456789012345", "＜", "123456789012346", true},
        // 15 significant digits make both texts 1E+15: equal, and neither is less.
        Case{"999999999999999.5", "＝", "1000000000000000", true},
        Case{"999999999999999.5", "＜", "1000000000000000", false}, Case{"0.1", "≠", ".1", false},
        Case{"s", "≦", "-1", false}}) {
    Harness h;
    h.variables.Append("s", "\"ab\"");
    h.Chain({Cmp(c.l, c.op, c.r), "END：プログラムを終了する", Lbl("x"), kNopText});
    RunContext run = h.MakeRun();
    std::vector<int> seen;
    h.pump.on_events = [&] { seen.push_back(run.slot); };
    RunLoop(run);
    const std::vector<int> expected = c.jumps ? std::vector<int>{0, 1, 3, 4, 5} : std::vector<int>{0, 1, 2};
    EXPECT_EQ(seen, expected) << (c.l + c.op + c.r).toStdString();
    EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
  }
}

TEST(Control, CmpFindsTheLowestLabelAndReportsAMissingOne) {
  Harness h;
  h.Chain({Cmp("1", "＝", "1"), kNopText, Lbl("x"), Lbl("x")});
  RunContext run = h.MakeRun();
  run.slot = 1;
  h.Exec(Cmp("1", "＝", "1"), run);
  EXPECT_EQ(run.slot, 3);

  CheckCases(
      {{"missing label after a true condition", {}, Cmp("1", "＝", "1", "nolabel"), "ラベルが見つかりません", {}},
       {"false condition never looks", {}, Cmp("1", "＝", "2", "nolabel"), "", {}},
       {"undeclared side", {}, Cmp("q", "＝", "2"), "変数が見つかりません", {}},
       {"side beyond 10^68", {}, Cmp("1E+70", "＝", "2"), "数値が無量大数を超えました", {}}});
}

// The jumping task goes button-face after a tenth of the line wait; the
// target is red for the whole line wait.
TEST(Control, JumpHighlightAndPause) {
  Harness h;
  h.Chain({"DLY：行間ウェイトを [ 300 ] ミリ秒に変更する", Cmp("1", "＝", "1"), kNopText, Lbl("x")});
  RunContext run = h.MakeRun();
  struct Seen {
    uint32_t at;
    int slot;
    bool cmp_red, label_red;
  };
  std::vector<Seen> seen;
  h.pump.on_events = [&] {
    seen.push_back({h.clock.now, run.slot, h.program.tasks[2].highlighted, h.program.tasks[4].highlighted});
  };
  RunLoop(run);
  // Events inside the jump's pause come with the CMP task still red.
  auto first_at = [&](int slot) {
    for (const Seen& s : seen)
      if (s.slot == slot) return s;
    return Seen{};
  };
  const Seen pause = first_at(2);
  EXPECT_TRUE(pause.cmp_red);
  EXPECT_FALSE(pause.label_red);
  const Seen target = first_at(4);
  EXPECT_FALSE(target.cmp_red);
  EXPECT_TRUE(target.label_red);
  EXPECT_EQ(target.at - pause.at, 31u);         // line wait / 10, then until the counter moves on
  EXPECT_EQ(first_at(5).at - target.at, 301u);  // the full line wait on the label
}

TEST(Control, CallsNestAThousandDeepAndReturn) {
  Harness h;
  // f calls itself while n counts down from 999, then returns all the way.
  h.program.tasks.Clear();
  h.Set(0, kStartText, 1);
  h.Set(1, One("VAR", "n"), 2);
  h.Set(2, TaskText("MOV", {{"S1", "n"}, {"S2", "999"}}, "number"), 3);
  h.Set(3, Cll("f"), 4);
  h.Set(4, "END：プログラムを終了する", -1);
  h.Set(10, Fun("f"), 11);
  h.Set(11, Cmp("n", "＝", "0", "back"), 12);
  h.Set(12, TaskText("INC", {{"S1", "n"}, {"S2", "-1"}}), 13);
  h.Set(13, Cll("f"), 14);
  h.Set(14, Lbl("back"), 15);
  h.Set(15, kRet, -1);
  RunContext run = h.MakeRun();
  size_t deepest = 0;
  h.pump.on_events = [&] { deepest = std::max(deepest, size_t(run.call_stack.size())); };
  RunLoop(run);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
  EXPECT_EQ(deepest, 1000u);  // one call from the main chain, 999 nested
  EXPECT_TRUE(run.call_stack.empty());
}

TEST(Control, TheThousandAndFirstCallIsRefused) {
  Harness h;
  h.Chain({Fun("f"), Cll("f")});
  RunContext run = h.MakeRun();
  for (int i = 0; i < 1000; ++i) run.call_stack.push_back(2);
  EXPECT_FALSE(h.Exec(Cll("f"), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"関数を実行できません"});
  EXPECT_EQ(run.call_stack.size(), 1000u);

  CheckCases({{"RET outside a function", {}, kRet, "関数が実行されていません", {}},
              {"CLL of a missing function", {}, Cll("nofun"), "関数が見つかりません", {}}});
}

TEST(Control, ReturnLightsTheCallAgainAndGoesOnFromIt) {
  Harness h;
  h.Chain({Cll("f"), kNopText, "END：プログラムを終了する", Fun("f"), kRet});
  RunContext run = h.MakeRun();
  std::vector<int> seen;
  h.pump.on_events = [&] {
    if (seen.empty() || seen.back() != run.slot) seen.push_back(run.slot);
    for (int i = 0; i < kSlotCount; ++i) ASSERT_EQ(h.program.tasks[i].highlighted, i == run.slot);
  };
  RunLoop(run);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 4, 5, 1, 2, 3}));
}

// Each slot's text is read once and kept; a slot that gets another text is
// read again, and a label found once is looked for again when its slot no
// longer holds it.
TEST(Control, SlotsReadAgainWhenTheirTextChanges) {
  Harness h;
  h.variables.Append("a", "1");
  h.variables.Append("b", "10");
  h.Chain({kNopText, kNopText, kNopText, kNopText, kNopText, Lbl("x"), Lbl("y")});  // labels in slots 6 and 7
  RunContext run = h.MakeRun();
  ASSERT_TRUE(h.Exec(TaskText("INC", {{"S1", "a"}, {"S2", "2"}}), run));
  ASSERT_TRUE(h.Exec(TaskText("INC", {{"S1", "b"}, {"S2", "5"}}), run));
  ASSERT_TRUE(h.Exec(TaskText("CAL", {{"L", "a"}, {"OP", "×"}, {"R", "b"}, {"S2", "a"}}), run));
  ASSERT_TRUE(h.Exec(TaskText("CAL", {{"L", "a"}, {"OP", "－"}, {"R", "b"}, {"S2", "b"}}), run));
  EXPECT_EQ(h.variables.GetVariableValue("a"), "45");
  EXPECT_EQ(h.variables.GetVariableValue("b"), "30");

  const QString jump = Cmp("1", "＝", "1", "y");
  ASSERT_TRUE(h.Exec(jump, run));
  EXPECT_EQ(run.slot, 7);
  run.slot = 5;  // the same text again, as a loop meets it
  ExecuteTask(run);
  EXPECT_EQ(run.slot, 7);
  // The label moves: the slot found before no longer holds it.
  h.program.tasks[7].text = Lbl("z");
  h.program.tasks[9].text = Lbl("y");
  run.slot = 5;
  ExecuteTask(run);
  EXPECT_EQ(run.slot, 9);
  ASSERT_TRUE(h.Exec(Cmp("1", "＝", "1", "x"), run));
  EXPECT_EQ(run.slot, 6);
  EXPECT_EQ(h.BoxTexts(), QStringList{});
}

class Chaining : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    h_.folder = dir_.path();
  }
  void WriteProgram(const QString& name, const QStringList& texts) {
    Harness other;
    other.Chain(texts);
    ASSERT_TRUE(WriteProgramFile(other.program.tasks, dir_.filePath(name)).ok());
  }
  static QString Mrg(const QString& name) { return TaskText("MRG", {{"S1", name}}); }

  QTemporaryDir dir_;
  Harness h_;
};

TEST_F(Chaining, KeepsVariablesDataLineAndCallStack) {
  WriteProgram("next.tvr", {TaskText("RED", {{"S1", "a"}}), kRet});
  // A watcher of the run hears of the new program; the run goes on after
  // its start task, which does not run again.
  RunControl control(h_.pump);
  int replaced = 0, slot_after = -1;
  control.on_program_replaced = [&] { ++replaced; };
  control.on_task = [&](int slot) {
    if (replaced == 1 && slot_after < 0) slot_after = slot;
  };
  h_.Chain({One("VAR", "a"), TaskText("DAT", {{"S1", "5"}}, "number"), TaskText("DAT", {{"S1", "6"}}, "number"),
            TaskText("RED", {{"S1", "a"}}), Cll("f"), "END：プログラムを終了する", Fun("f"), Mrg("next.tvr")});
  RunContext run = h_.MakeRun();
  run.control = &control;
  RunLoop(run);
  // The second program reads the second row and returns to slot 5 of its own table.
  EXPECT_EQ(h_.variables.GetVariableValue("a"), "6");
  EXPECT_EQ(run.data_line, "3");
  EXPECT_EQ(h_.BoxTexts(), QStringList{"終了しました"});  // slot 5 of next.tvr is free: the run ends there
  EXPECT_EQ(h_.program.tasks[1].text, TaskText("RED", {{"S1", "a"}}));
  EXPECT_EQ(h_.program.path(), dir_.filePath("next.tvr"));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(slot_after, 1);
}

// A slot that ここまで実行 waits for names a task of the program that was
// running: the program a merge brings does not pause there.
TEST_F(Chaining, ForgetsWhereTheRunWasToPause) {
  WriteProgram("next.tvr", {kNopText, kNopText, kNopText});
  h_.Chain({Mrg("next.tvr"), kNopText, kNopText});
  RunControl control(h_.pump);
  std::vector<int> pauses;
  RunContext run = h_.MakeRun();
  control.on_paused = [&](bool paused) {
    if (!paused) return;
    pauses.push_back(run.slot);
    control.Resume();
  };
  run.control = &control;
  control.RunTo(2);
  RunLoop(run);
  EXPECT_EQ(pauses, std::vector<int>{});
  EXPECT_EQ(control.run_to(), -1);
  EXPECT_EQ(h_.program.path(), dir_.filePath("next.tvr"));
  EXPECT_EQ(h_.BoxTexts(), QStringList{"終了しました"});
}

// The chained program holds the same comparison in the same slot, and its
// label in another: the jump follows the new table.
TEST_F(Chaining, JumpsFindTheirLabelsInTheNewTable) {
  const QString loop = Cmp("n", "＜", "3");
  const QString inc_n = TaskText("INC", {{"S1", "n"}, {"S2", "1"}});
  WriteProgram("next.tvr",
               {TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"), kNopText, kNopText, kNopText, kNopText, inc_n,
                loop, "END：プログラムを終了する", Lbl("x"), TaskText("INC", {{"S1", "m"}, {"S2", "1"}})});
  h_.Chain({One("VAR", "n"), One("VAR", "m"), TaskText("MOV", {{"S1", "m"}, {"S2", "0"}}, "number"),
            TaskText("MOV", {{"S1", "n"}, {"S2", "0"}}, "number"), Lbl("x"), inc_n, loop, Mrg("next.tvr")});
  RunContext run = h_.MakeRun();
  RunLoop(run);
  EXPECT_EQ(h_.BoxTexts(), QStringList{"終了しました"});
  // Jumping to slot 5, where the first program had its label, would count n
  // up to 3 and end at END without counting m.
  EXPECT_EQ(h_.variables.GetVariableValue("n"), "1");
  EXPECT_EQ(h_.variables.GetVariableValue("m"), "1");
}

TEST_F(Chaining, RefusesMissingForeignAndDamagedFiles) {
  WriteProgram("good.tvr", {kNopText});
  QFile damaged(dir_.filePath("damaged.tvr"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("----- ----- ----- 00000\r\nRUN\r\n");
  damaged.close();
  QDir(dir_.path()).mkdir("sub");
  QFile::copy(dir_.filePath("good.tvr"), dir_.filePath("sub/inner.tvr"));
  for (const QString& name : {QString("missing.tvr"), QString("sub/inner.tvr"), QString("../good.tvr"), QString("."),
                              QString(".."), QString("sub"), QString()}) {
    Harness& h = h_;
    h.prompter.boxes.clear();
    h.Chain({Mrg(name)});
    const TaskTable before = h.program.tasks;
    RunContext run = h.MakeRun();
    EXPECT_FALSE(h.Exec(Mrg(name), run)) << name.toStdString();
    EXPECT_EQ(h.BoxTexts(), QStringList{"ファイルが見つかりません"}) << name.toStdString();
    EXPECT_EQ(h.program.tasks[1].text, before[1].text);
  }
  h_.prompter.boxes.clear();
  h_.Chain({Mrg("damaged.tvr")});
  RunContext run = h_.MakeRun();
  EXPECT_FALSE(h_.Exec(Mrg("damaged.tvr"), run));
  ASSERT_EQ(h_.BoxTexts().size(), 1);
  EXPECT_TRUE(h_.BoxTexts()[0].startsWith("プログラムファイルが途中で終わっています"));
  EXPECT_EQ(h_.program.tasks[1].text, Mrg("damaged.tvr"));
  EXPECT_EQ(h_.program.path(), Program::kUntitled);
}

}  // namespace
