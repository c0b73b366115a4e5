/*
 * Tests the interpreter's BIN byte-file task, MSG and the time tasks through the harness. The
 * ByteFiles fixture gives each test a temporary folder holding a three-byte data.bin (1, 2, 3). It
 * runs one task at a time and compares that task's first error box and the file's bytes
 * afterwards. The time tests set the harness clock themselves, so waits are checked as exact
 * millisecond differences between the first events seen in each slot.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "../faults.h"
#include "harness.h"
#include "interpreter/time_texts.h"

namespace {

// Builds a BIN task that stores the byte at a 1-based address into the target variable, which
// defaults to b.
QString Read(const QString& file, const QString& address, const QString& target = "b") {
  return TaskText("BIN", {{"S1", file}, {"S2", address}, {"S3", target}}, "read");
}
QString Write(const QString& file, const QString& address, const QString& value) {
  return TaskText("BIN", {{"S1", file}, {"S2", address}, {"S3", value}}, "write-number");
}

class ByteFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    h_.folder = dir_.path();
    QFile f(dir_.filePath("data.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The QFile closes when it leaves scope at the end of SetUp, so every test starts with all
    // three bytes on disk.
    f.write("\x01\x02\x03", 3);
  }
  QByteArray Bytes() {
    QFile f(dir_.filePath("data.bin"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
  }
  // Runs one task; returns its error box or "".
  QString Run(const QString& text) {
    // Old boxes are cleared so the returned text belongs to this task alone; only the first box is
    // kept.
    h_.prompter.boxes.clear();
    RunContext run = h_.MakeRun();
    h_.Exec(text, run);
    return h_.prompter.boxes.empty() ? QString() : h_.prompter.boxes[0].text;
  }
  QTemporaryDir dir_;
  Harness h_;
};

TEST_F(ByteFiles, WriteThenReadBack) {
  h_.variables.Append("b", "0");
  h_.variables.Append("v", "254.5");
  EXPECT_EQ(Run(Write("data.bin", "1", "65")), "");
  EXPECT_EQ(Run(Read("data.bin", "1")), "");
  EXPECT_EQ(h_.variables.GetVariableValue("b"), "65");
  // The fractional address 2.5 reaches byte 2, and the variable's value 254.5 is written as 254
  // (0xFE).
  EXPECT_EQ(Run(TaskText("BIN", {{"S1", "data.bin"}, {"S2", "2.5"}, {"S3", "v"}}, "write-variable")),
            "");  // byte 2 gets 254
  EXPECT_EQ(Bytes(), QByteArray("A\xFE\x03", 3));
}

TEST_F(ByteFiles, PastTheEnd) {
  h_.variables.Append("b", "9");
  // A read past the end is not an error: the variable gets 0.
  EXPECT_EQ(Run(Read("data.bin", "100")), "");
  EXPECT_EQ(h_.variables.GetVariableValue("b"), "0");
  // Whatever the address: beyond 2^31 and beyond any file size too.
  for (const char* far : {"2147483648", "4294967297", "1E+30"}) {
    h_.variables.SetValue("b", "9");
    EXPECT_EQ(Run(Read("data.bin", far)), "") << far;
    EXPECT_EQ(h_.variables.GetVariableValue("b"), "0") << far;
  }
  EXPECT_EQ(QFileInfo(dir_.filePath("data.bin")).size(), 3);  // reading never lengthens
  EXPECT_EQ(Run(Write("data.bin", "6", "7")), "");
  // Writing byte 6 of a 3-byte file fills bytes 4 and 5 with zeros.
  EXPECT_EQ(Bytes(), QByteArray("\x01\x02\x03\x00\x00\x07", 6));
}

TEST_F(ByteFiles, Refusals) {
  h_.variables.Append("b", "9");
  h_.variables.Append("s", "\"1\"");
  struct Case {
    QString text, error;
  };
  // Each case must fail with its own box: values above 255, address 0, negative or fractional
  // addresses below 1, strings, undeclared targets, and names that leave the folder or name a
  // folder.
  for (const Case& c :
       {Case{Write("data.bin", "1", "256"), "書き込む値が不正です"},
        Case{Write("data.bin", "1", "255.4"), "書き込む値が不正です"},
        Case{Write("data.bin", "0", "1"), "番地指定が不正です"}, Case{Read("data.bin", "-3"), "番地指定が不正です"},
        Case{Read("data.bin", ".5"), "番地指定が不正です"}, Case{Write("data.bin", "1E+30", "1"), "番地指定が不正です"},
        Case{Read("data.bin", "s"), "文字列は使えません"}, Case{Write("data.bin", "1", "s"), "文字列は使えません"},
        Case{Read("data.bin", "1", "nope"), "変数が見つかりません"},
        Case{Read("missing.bin", "1"), "ファイルが見つかりません"},
        Case{Read("../data.bin", "1"), "ファイルが見つかりません"}, Case{Read(".", "1"), "ファイルが見つかりません"},
        Case{Read("..", "1"), "ファイルが見つかりません"}}) {
    EXPECT_EQ(Run(c.text), c.error) << c.text.toStdString();
    // A refused task leaves the file exactly as SetUp wrote it.
    EXPECT_EQ(Bytes(), QByteArray("\x01\x02\x03", 3));
  }
}

TEST_F(ByteFiles, UnwritableFileIsReported) {
  // The protection lasts until the guard leaves scope at the end of the test.
  faults::WriteProtected guard(dir_.filePath("data.bin"));
  if (!guard.ok()) GTEST_SKIP() << guard.why_not().toStdString();
  EXPECT_EQ(Run(Write("data.bin", "1", "1")), "ファイルに書き込めません");
  EXPECT_EQ(Bytes(), QByteArray("\x01\x02\x03", 3));
}

TEST(Message, ShowsTheValueWithoutQuotes) {
  Harness h;
  h.variables.Append("s", "\"こんにちは\"");
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("MSG", {{"S1", "s"}}, "variable"), run));
  EXPECT_TRUE(h.Exec(TaskText("MSG", {{"S1", "12"}}, "number"), run));
  EXPECT_TRUE(h.Exec(TaskText("MSG", {{"S1", "\"a b\""}}, "string"), run));
  // Every box carries the title Tavrin, and a string's quotes are not shown.
  EXPECT_EQ(h.prompter.boxes,
            (std::vector<RecordingPrompter::Box>{{"Tavrin", "こんにちは"}, {"Tavrin", "12"}, {"Tavrin", "a b"}}));
  EXPECT_FALSE(h.Exec(TaskText("MSG", {{"S1", "q"}}, "variable"), run));
}

TEST(Time, Texts) {
  EXPECT_EQ(TimeText(QTime(9, 5, 7)), "090507");
  EXPECT_EQ(TimeText(QTime(23, 59, 0)), "235900");
  EXPECT_EQ(DateText(QDate(2025, 3, 1)), "20250301");
  EXPECT_EQ(TickText(123), "123");
  // Ticks are shown as signed 32-bit numbers: 2147483653 − 4294967296 = −2147483643.
  EXPECT_EQ(TickText(0x80000000u + 5), "-2147483643");
}

TEST(Time, TimDayTicStoreNumbers) {
  Harness h;
  for (const char* v : {"t", "d", "c"}) h.variables.Append(v, "0");
  h.clock.now = 4000000000u;
  RunContext run = h.MakeRun();
  for (const char* m : {"TIM", "DAY", "TIC"})
    ASSERT_TRUE(h.Exec(TaskText(m, {{"S1", QString(m) == "TIM" ? "t" : QString(m) == "DAY" ? "d" : "c"}}), run));
  // TIM stores six digits (hhmmss) and DAY stores eight (yyyymmdd).
  EXPECT_EQ(h.variables.GetVariableValue("t").size(), 6);
  EXPECT_EQ(h.variables.GetVariableValue("d").size(), 8);
  // The clock's 4000000000 is wrapped the same way: 4000000000 − 4294967296 = −294967296.
  EXPECT_EQ(h.variables.GetVariableValue("c"), "-294967296");
  EXPECT_FALSE(h.Exec(TaskText("TIM", {{"S1", "q"}}), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"変数が見つかりません"});
}

TEST(Time, DlyAndHlt) {
  Harness h;
  h.variables.Append("w", "250");
  h.Chain({TaskText("DLY", {{"S1", "w"}}), kNopText, TaskText("HLT", {{"S1", "1000"}}), kNopText});
  RunContext run = h.MakeRun();
  std::vector<bool> close_enabled;
  run.set_close_enabled = [&](bool on) { close_enabled.push_back(on); };
  std::vector<std::pair<int, uint32_t>> seen;
  h.pump.on_events = [&] {
    // Only the first event of each slot is recorded, along with the clock at that moment.
    if (seen.empty() || seen.back().first != run.slot) seen.push_back({run.slot, h.clock.now});
  };
  RunLoop(run);
  ASSERT_EQ(seen.size(), 6u);
  // 250 ms from w, plus one more millisecond before the next slot is reached.
  EXPECT_EQ(seen[2].second - seen[1].second, 251u);          // the DLY task already waits the new line wait
  EXPECT_EQ(seen[4].second - seen[3].second, 1001u + 251u);  // HLT's pause, then the line wait
  // HLT disables closing for its pause and enables it again afterwards.
  EXPECT_EQ(close_enabled, (std::vector<bool>{false, true}));

  CheckCases({{"DLY of a string", {{"s", "\"1\""}}, TaskText("DLY", {{"S1", "s"}}), "文字列は使えません", {}},
              {"HLT of an undeclared variable", {}, TaskText("HLT", {{"S1", "q"}}), "変数が見つかりません", {}}});
}

}  // namespace
