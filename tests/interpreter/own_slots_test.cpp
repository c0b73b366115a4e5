// Every word or operator that decides what a task does is read from its own
// slot: a string, a name or a file name that holds such a word changes
// nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "harness.h"
#include "interpreter/screen.h"

namespace {

QString Cmp(const QString& l, const QString& op, const QString& r) {
  return TaskText("CMP", {{"L", l}, {"OP", op}, {"R", r}, {"S2", "hit"}});
}
QString Cal(const QString& l, const QString& op, const QString& r) {
  return TaskText("CAL", {{"L", l}, {"OP", op}, {"R", r}, {"S2", "n"}});
}

// Whether a condition holds: the run reaches "LBL hit" and records it.
struct Condition {
  const char* what;
  QString s;  // the string in variable s
  QString task;
  bool jumps;
};

TEST(OwnSlots, ConditionSplitsAtTheOperatorOutsideQuotes) {
  for (const Condition& c : {
           Condition{"operator inside the right side", "\"x＜y\"", Cmp("s", "＝", "\"x＜y\""), true},
           Condition{"equal sign inside a string of ≠", "\"a＝b\"", Cmp("s", "≠", "\"a＝b\""), false},
           Condition{"≠ that holds", "\"a＝b\"", Cmp("s", "≠", "\"a＝c\""), true},
           Condition{"string on the left", "\"≧\"", Cmp("\"≧\"", "＝", "s"), true},
           Condition{"number comparison unchanged", "\"\"", Cmp("3", "＜", "5"), true},
           // Several operators outside quotes (hand-edited): any that holds.
           Condition{"hand-edited", "\"\"", "CMP：[ 1＝1≠2 ] の条件を満たしたら、次はラベル [ hit ] から処理を続ける",
                     true},
       }) {
    Harness h;
    h.variables.Append("s", c.s);
    h.variables.Append("r", "0");
    // The chain ends at END unless the jump went to the label.
    h.Chain({c.task, "END：プログラムを終了する", TaskText("LBL", {{"S1", "hit"}}),
             TaskText("MOV", {{"S1", "r"}, {"S2", "1"}}, "number")});
    RunContext run = h.MakeRun();
    RunLoop(run);
    EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"}) << c.what;
    EXPECT_EQ(h.variables.GetVariableValue("r"), c.jumps ? "1" : "0") << c.what;
  }
}

TEST(OwnSlots, CalculationTakesTheOperatorOutsideQuotes) {
  CheckCases({
      {"plain", {{"n", "0"}}, Cal("7", "－", "3"), "", {{"n", "4"}}},
      {"a string side is refused, not misread",
       {{"a", "1"}, {"n", "0"}},
       Cal("a", "＋", "\"x×\""),
       "文字列は使えません",
       {{"n", "0"}}},
  });
}

// Files named like the wording of the other form of BIN.
TEST(OwnSlots, ByteFileFormIsTheTemplatesWording) {
  QTemporaryDir dir;
  for (const char* name : {"受け取る.bin", "書き込む.bin"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ABC");
  }
  Harness h;
  h.folder = dir.path();
  h.variables.Append("b", "0");
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("BIN", {{"S1", "受け取る.bin"}, {"S2", "2"}, {"S3", "90"}}, "write-number"), run));
  EXPECT_TRUE(h.Exec(TaskText("BIN", {{"S1", "書き込む.bin"}, {"S2", "10"}, {"S3", "b"}}, "read"), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{});
  EXPECT_EQ(h.variables.GetVariableValue("b"), "0");
  QFile written(dir.filePath("受け取る.bin")), read(dir.filePath("書き込む.bin"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly) && read.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "AZC");
  EXPECT_EQ(read.readAll(), "ABC");  // reading past the end lengthens nothing
}

class HeldKeys : public KeyState {
 public:
  std::set<int> down;
  bool IsDown(int vk) override { return down.count(vk) > 0; }
};

TEST(OwnSlots, KeyCodeComesFromTheKeySlot) {
  Harness h;
  HeldKeys keys;
  keys.down = {0x41};
  h.keys = &keys;
  h.variables.Append("k0x20", "");  // a name that looks like a key code
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("KEY", {{"S1", "k0x20"}, {"S2", "0x41 : A"}}), run));
  EXPECT_EQ(h.variables.GetVariableValue("k0x20"), "1");
}

TEST(OwnSlots, ShapeComesFromTheShapeSlot) {
  Harness h;
  Screen screen;
  h.screen = &screen;
  h.variables.Append("q四角", "7");  // a colour variable named like a shape (hand-edited)
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(
      TaskText("LIN", {{"X1", "10"}, {"Y1", "10"}, {"X2", "20"}, {"Y2", "20"}, {"S1", "q四角"}, {"S2", "直線"}}), run));
  EXPECT_EQ(screen.drawing.pixel(15, 15), qRgb(255, 255, 255));  // on the line
  EXPECT_EQ(screen.drawing.pixel(20, 10), qRgb(0, 0, 0));        // a rectangle's corner stays black
}

}  // namespace
