/*
 * Checks the string tasks CAT, MID, LEN and INS and the data store tasks DAT, RED and RES. Most
 * cases go through CheckCases. Each case gives starting variables, one task, the message box
 * expected (empty for none) and the variables expected afterwards. DatRedResInOrder runs a whole
 * chain through RunLoop and records a's value at every pump event, so it can see each RED as it
 * happens. Limits adds row addresses that name no row, a RED into an undeclared variable, and a
 * DAT into a full store, each run with Harness::Exec on one shared RunContext.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace {

// Reads from s at position pos into r; pos may be a literal or a variable name such as p.
QString Mid(const QString& pos) { return TaskText("MID", {{"S1", "s"}, {"S2", pos}, {"S3", "r"}}); }
// String values carry their double quotes in the variable table, so expected strings are written
// quoted.
QString Quoted(const QString& s) { return '"' + s + '"'; }

TEST(Strings, CatMidLenIns) {
  const QString none;
  const QString abc = Quoted("abc");
  // MID positions are rounded halves to even before use: 1.5 and 2.5 both become 2, and .5 becomes
  // 0, which is refused like 0 and -3. CAT keeps the first 512 characters, so 300 x's plus 300 y's
  // keeps 300 + 212.
  CheckCases({
      {"CAT a literal",
       {{"s", Quoted("ab")}},
       TaskText("CAT", {{"S1", "s"}, {"S2", Quoted("cd")}}, "string"),
       none,
       {{"s", Quoted("abcd")}}},
      {"CAT a variable",
       {{"s", Quoted("ab")}, {"t", Quoted("日本")}},
       TaskText("CAT", {{"S1", "s"}, {"S2", "t"}}, "variable"),
       none,
       {{"s", Quoted("ab日本")}}},
      {"CAT keeps 512 characters",
       {{"s", Quoted(QString(300, u'x'))}, {"t", Quoted(QString(300, u'y'))}},
       TaskText("CAT", {{"S1", "s"}, {"S2", "t"}}, "variable"),
       none,
       {{"s", Quoted(QString(300, u'x') + QString(212, u'y'))}}},
      {"CAT onto a number",
       {{"s", "12"}},
       TaskText("CAT", {{"S1", "s"}, {"S2", Quoted("cd")}}, "string"),
       "数値は使えません",
       {{"s", "12"}}},
      {"MID 3", {{"s", abc}, {"r", "0"}}, Mid("3"), none, {{"r", Quoted("c")}}},
      {"MID 1.5 takes 2", {{"s", abc}, {"r", "0"}, {"p", "1.5"}}, Mid("p"), none, {{"r", Quoted("b")}}},
      {"MID 2.5 takes 2", {{"s", abc}, {"r", "0"}, {"p", "2.5"}}, Mid("p"), none, {{"r", Quoted("b")}}},
      {"MID 4", {{"s", abc}, {"r", "0"}}, Mid("4"), "文字列の長さが不足しています", {{"r", "0"}}},
      {"MID 0", {{"s", abc}, {"r", "0"}}, Mid("0"), "参照指定が不正です", {{"r", "0"}}},
      {"MID 0.5 rounds to 0", {{"s", abc}, {"r", "0"}, {"p", ".5"}}, Mid("p"), "参照指定が不正です", {{"r", "0"}}},
      {"MID -3", {{"s", abc}, {"r", "0"}, {"p", "-3"}}, Mid("p"), "参照指定が不正です", {{"r", "0"}}},
      {"MID of the empty string", {{"s", Quoted("")}, {"r", "0"}}, Mid("1"), "文字列の長さが不足しています", {}},
      {"MID position a string", {{"s", abc}, {"r", "0"}, {"p", Quoted("1")}}, Mid("p"), "文字列は使えません", {}},
      {"MID position beyond 10^68",
       {{"s", abc}, {"r", "0"}, {"p", "1E+69"}},
       Mid("p"),
       "数値が無量大数を超えました",
       {}},
      {"MID into an undeclared variable", {{"s", abc}}, Mid("1"), "変数が見つかりません", {}},
      {"LEN of empty",
       {{"s", Quoted("")}, {"n", "9"}},
       TaskText("LEN", {{"S1", "s"}, {"S2", "n"}}),
       none,
       {{"n", "0"}}},
      {"LEN counts characters",
       {{"s", Quoted("日本語")}, {"n", "9"}},
       TaskText("LEN", {{"S1", "s"}, {"S2", "n"}}),
       none,
       {{"n", "3"}}},
      {"LEN of a number",
       {{"s", "12"}, {"n", "9"}},
       TaskText("LEN", {{"S1", "s"}, {"S2", "n"}}),
       "数値は使えません",
       {{"n", "9"}}},
      {"INS finds",
       {{"s", Quoted("abcabc")}, {"n", "9"}},
       TaskText("INS", {{"S1", "s"}, {"S2", Quoted("bc")}, {"S3", "n"}}),
       none,
       {{"n", "2"}}},
      {"INS is case-sensitive",
       {{"s", Quoted("abcabc")}, {"n", "9"}},
       TaskText("INS", {{"S1", "s"}, {"S2", Quoted("BC")}, {"S3", "n"}}),
       none,
       {{"n", "0"}}},
      {"INS of the empty string",
       {{"s", Quoted("")}, {"n", "9"}},
       TaskText("INS", {{"S1", "s"}, {"S2", Quoted("")}, {"S3", "n"}}),
       none,
       {{"n", "1"}}},
  });
}

TEST(DataStore, DatRedResInOrder) {
  Harness h;
  h.variables.Append("v", "7");
  h.variables.Append("a", "0");
  const QString red = TaskText("RED", {{"S1", "a"}});
  QStringList values;
  // Records a's value at each pump event, so the list holds one snapshot per step of the run, in
  // order.
  h.pump.on_events = [&] { values << h.variables.GetVariableValue("a"); };
  h.Chain({TaskText("DAT", {{"S1", "5"}}, "number"), TaskText("DAT", {{"S1", "\"ab\""}}, "string"),
           TaskText("DAT", {{"S1", "v"}}, "variable"), red, red, red, TaskText("RES", {{"S1", "2"}}), red, red, red});
  RunContext run = h.MakeRun();
  RunLoop(run);
  QStringList rows;
  for (int i = 0; i < h.data.Count(); ++i) rows << h.data.RowText(i);
  // A row's text is its row number padded to 15 characters, then the stored value, quotes
  // included.
  EXPECT_EQ(rows, (QStringList{"1              5", "2              \"ab\"", "3              7"}));
  // The first three REDs read rows 1, 2 and 3 in order.
  EXPECT_EQ(values.mid(4, 3), (QStringList{"5", "\"ab\"", "7"}));
  // After RES 2 the REDs read rows 2 and 3, and the third RED, finding no row 4, leaves a at 7.
  EXPECT_EQ(values.mid(8), (QStringList{"\"ab\"", "7", "7"}));  // the last RED finds no row
  EXPECT_EQ(h.BoxTexts(), (QStringList{"データがありません", "終了しました"}));
  // After the failed RED the data line stays at 4, the row past the last.
  EXPECT_EQ(run.data_line, "4");
}

TEST(DataStore, Limits) {
  CheckCases({
      {"RED past the end", {{"a", "0"}}, TaskText("RED", {{"S1", "a"}}), "データがありません", {{"a", "0"}}},
      {"DAT of an undeclared variable", {}, TaskText("DAT", {{"S1", "q"}}, "variable"), "変数が見つかりません", {}},
      {"DAT beyond 10^68",
       {{"v", "2E+68"}},
       TaskText("DAT", {{"S1", "v"}}, "variable"),
       "数値が無量大数を超えました",
       {}},
  });
  Harness h;
  h.variables.Append("a", "0");
  RunContext run = h.MakeRun();
  // RES takes any text: rows 0, -1 and "x" name no row; the line still reads.
  h.data.Append("5");
  // 0.4 names no row either; RES itself succeeds for all four texts, and only the RED after it
  // raises the no-data box.
  for (const QString row : {"0", "-1", "x", "0.4"}) {
    h.prompter.boxes.clear();
    ASSERT_TRUE(h.Exec(TaskText("RES", {{"S1", row}}), run));
    EXPECT_FALSE(h.Exec(TaskText("RED", {{"S1", "a"}}), run)) << row.toStdString();
    EXPECT_EQ(h.BoxTexts(), QStringList{"データがありません"});
  }
  // RED into an undeclared variable still moves the line on.
  h.Exec(TaskText("RES", {{"S1", "1"}}), run);
  h.prompter.boxes.clear();
  EXPECT_FALSE(h.Exec(TaskText("RED", {{"S1", "q"}}), run));
  EXPECT_EQ(run.data_line, "2");

  // Fills the store to kMaxRows so that one more DAT must fail with the registration message and
  // leave the count unchanged.
  for (int i = h.data.Count(); i < DataStore::kMaxRows; ++i) h.data.Append("1");
  h.prompter.boxes.clear();
  EXPECT_FALSE(h.Exec(TaskText("DAT", {{"S1", "5"}}, "number"), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"データの登録に失敗しました"});
  EXPECT_EQ(h.data.Count(), DataStore::kMaxRows);
}

}  // namespace
