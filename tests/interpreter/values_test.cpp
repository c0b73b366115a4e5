/*
 * Checks the value tasks, variable declaration and the variable table's storage, change reporting
 * and lookup. Most task cases go through CheckCases. Each case gives starting variables, a task
 * text, the message expected and the variables expected afterwards. Other tests drive
 * VariableTable directly, or through SetVariableNumber and SetVariableValue, to see how keys share
 * their first 15 characters and when Announce and MarkChanges report changes. ResolveOperand is
 * tested on its own because it returns its errors as values. IndexAgreesWithAScan compares the
 * table's lookups with a scan from the first row, over a seeded random series of declarations and
 * writes.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <random>

#include "harness.h"

namespace {

// Builds a CAL task whose result goes to r unless another variable is named.
QString Cal(const QString& l, const QString& op, const QString& r, const QString& result = "r") {
  return TaskText("CAL", {{"L", l}, {"OP", op}, {"R", r}, {"S2", result}});
}
// Builds a task whose one operand S1 is a variable name.
QString One(const char* mnemonic, const QString& name) { return TaskText(mnemonic, {{"S1", name}}); }

TEST(Values, MovIncSwp) {
  const QString none;
  // MOV copies text unchanged, so "007" stays "007". An operand missing its brackets, or left
  // blank, reads as an empty name and fails as undeclared without touching a.
  CheckCases({
      {"MOV a number as typed",
       {{"a", "0"}},
       TaskText("MOV", {{"S1", "a"}, {"S2", "007"}}, "number"),
       none,
       {{"a", "007"}}},
      {"MOV a string keeps its quotes",
       {{"a", "0"}},
       TaskText("MOV", {{"S1", "a"}, {"S2", "\"ab\""}}, "string"),
       none,
       {{"a", "\"ab\""}}},
      {"MOV from a variable",
       {{"a", "0"}, {"b", "\"x\""}},
       TaskText("MOV", {{"S1", "a"}, {"S2", "b"}}, "variable"),
       none,
       {{"a", "\"x\""}}},
      {"MOV into an undeclared variable",
       {},
       TaskText("MOV", {{"S1", "a"}, {"S2", "1"}}, "number"),
       "変数が見つかりません",
       {}},
      {"MOV from an undeclared variable",
       {{"a", "5"}},
       TaskText("MOV", {{"S1", "a"}, {"S2", "zz"}}, "variable"),
       "変数が見つかりません",
       {{"a", "5"}}},
      {"MOV of a value beyond 10^68",
       {{"a", "5"}, {"b", "2E+68"}},
       TaskText("MOV", {{"S1", "a"}, {"S2", "b"}}, "variable"),
       "数値が無量大数を超えました",
       {{"a", "5"}}},
      {"INC 12 by -13", {{"a", "12"}}, TaskText("INC", {{"S1", "a"}, {"S2", "-13"}}), none, {{"a", "-1"}}},
      {"INC of a string",
       {{"a", "\"12\""}},
       TaskText("INC", {{"S1", "a"}, {"S2", "1"}}),
       "文字列は使えません",
       {{"a", "\"12\""}}},
      {"SWP keeps strings and numbers",
       {{"x", "\"s\""}, {"y", "007"}},
       TaskText("SWP", {{"S1", "x"}, {"S2", "y"}}),
       none,
       {{"x", "007"}, {"y", "\"s\""}}},
      {"SWP with an undeclared second",
       {{"x", "1"}},
       TaskText("SWP", {{"S1", "x"}, {"S2", "y"}}),
       "変数が見つかりません",
       {{"x", "1"}}},
      {"operand without brackets reads as empty",
       {{"a", "3"}},
       "MOV：変数 a の値",
       "変数が見つかりません",
       {{"a", "3"}}},
      {"empty operands", {{"a", "3"}}, "INC：変数 [  ] の値を [ ] ほど増やす", "変数が見つかりません", {{"a", "3"}}},
  });
}

TEST(Values, CalEachOperatorAndItsZeroChecks) {
  const QString none;
  const QString zero = "０で除算しました";
  // 99999999 × 99999999 = 9999999800000001, at least 10^15, so it is written as 9.9999998E+15.
  // Remainder operands round halves to even: 7.5 % 2.5 becomes 8 % 2 = 0, and .4 rounds to 0,
  // which counts as a zero divisor. Division uses .4 as it stands: 2 ÷ .4 = 5. 10^20 mod 7 is 2
  // because 10 ≡ 3 and 3^20 ≡ 3^2 = 9 ≡ 2, so the remainder works beyond 32 bits.
  CheckCases({
      {"plus", {{"r", "0"}, {"a", "5"}}, Cal("a", "＋", "12"), none, {{"r", "17"}}},
      {"minus", {{"r", "0"}}, Cal("7", "－", "3"), none, {{"r", "4"}}},
      {"times, exponent form from 10^15",
       {{"r", "0"}},
       Cal("99999999", "×", "99999999"),
       none,
       {{"r", "9.9999998E+15"}}},
      {"divide truncates", {{"r", "0"}}, Cal("7", "÷", "2"), none, {{"r", "3"}}},
      {"divide truncates toward zero", {{"r", "0"}, {"a", "-7"}}, Cal("a", "÷", "2"), none, {{"r", "-3"}}},
      {"remainder", {{"r", "0"}}, Cal("7", "％", "3"), none, {{"r", "1"}}},
      {"remainder takes the sign of a", {{"r", "0"}, {"a", "-7"}}, Cal("a", "％", "3"), none, {{"r", "-1"}}},
      {"remainder of a negative divisor", {{"r", "0"}, {"b", "-3"}}, Cal("7", "％", "b"), none, {{"r", "1"}}},
      {"remainder rounds halves to even",
       {{"r", "0"}, {"a", "7.5"}, {"b", "2.5"}},
       Cal("a", "％", "b"),
       none,
       {{"r", "0"}}},
      {"remainder beyond 32 bits", {{"r", "0"}, {"a", "1E+20"}}, Cal("a", "％", "7"), none, {{"r", "2"}}},
      {"divide by 0", {{"r", "9"}}, Cal("7", "÷", "0"), zero, {{"r", "9"}}},
      {"remainder by 0", {{"r", "9"}}, Cal("7", "％", "0"), zero, {{"r", "9"}}},
      {"remainder by a value that rounds to 0", {{"r", "9"}, {"b", ".4"}}, Cal("7", "％", "b"), zero, {{"r", "9"}}},
      {"divide by .4 is fine", {{"r", "9"}, {"b", ".4"}}, Cal("2", "÷", "b"), none, {{"r", "5"}}},
      {"string operand", {{"r", "9"}, {"s", "\"1\""}}, Cal("s", "＋", "1"), "文字列は使えません", {{"r", "9"}}},
      {"result undeclared", {}, Cal("1", "＋", "1"), "変数が見つかりません", {}},
      {"number beyond 10^68",
       {{"r", "9"}},
       Cal(QString(80, u'9'), "＋", "1"),
       "数値が無量大数を超えました",
       {{"r", "9"}}},
      {"no operator changes nothing",
       {{"r", "9"}},
       "CAL：与式の [ 12 ] を計算し、その計算結果を変数 [ r ] に格納する",
       none,
       {{"r", "9"}}},
  });
}

TEST(Values, SvcBothWays) {
  const QString none;
  const QString refused = "数値に変換できない文字列です";
  const QString svc = One("SVC", "v");
  // Only plain integer strings convert, with an optional leading minus and leading zeros kept. A
  // point, an exponent, letters or a lone minus are refused, and the empty string is left as it
  // is.
  CheckCases({
      {"number to string", {{"v", "12"}}, svc, none, {{"v", "\"12\""}}},
      {"string to number", {{"v", "\"12\""}}, svc, none, {{"v", "12"}}},
      {"leading zeros stay", {{"v", "\"007\""}}, svc, none, {{"v", "007"}}},
      {"negative", {{"v", "\"-5\""}}, svc, none, {{"v", "-5"}}},
      {"one digit", {{"v", "\"7\""}}, svc, none, {{"v", "7"}}},
      {"a lone minus", {{"v", "\"-\""}}, svc, refused, {{"v", "\"-\""}}},
      {"letters", {{"v", "\"1a\""}}, svc, refused, {{"v", "\"1a\""}}},
      {"a point", {{"v", "\"1.5\""}}, svc, refused, {}},
      {"exponent form", {{"v", "\"1E+15\""}}, svc, refused, {}},
      {"empty string changes nothing", {{"v", "\"\""}}, svc, none, {{"v", "\"\""}}},
  });
}

TEST(Values, AbsNegSqrRnd) {
  const QString none;
  // SQR stores the square root of the magnitude in thousandths, cut down to an integer: √2 × 1000
  // = 1414.2 gives 1414, and √9 for -9 gives 3000.
  CheckCases({
      {"ABS", {{"v", "-4.5"}}, One("ABS", "v"), none, {{"v", "4.5"}}},
      {"ABS of a string", {{"v", "\"x\""}}, One("ABS", "v"), "文字列は使えません", {{"v", "\"x\""}}},
      {"NEG", {{"v", "3"}}, One("NEG", "v"), none, {{"v", "-3"}}},
      {"NEG of 0", {{"v", "0"}}, One("NEG", "v"), none, {{"v", "0"}}},
      {"SQR of 2 in thousandths", {{"v", "2"}}, One("SQR", "v"), none, {{"v", "1414"}}},
      {"SQR of 16", {{"v", "16"}}, One("SQR", "v"), none, {{"v", "4000"}}},
      {"SQR of -9 takes the magnitude", {{"v", "-9"}}, One("SQR", "v"), none, {{"v", "3000"}}},
      {"RND into an undeclared variable", {}, One("RND", "v"), "変数が見つかりません", {}},
  });
  Harness h;
  h.variables.Append("v", "\"old\"");
  RunContext run = h.MakeRun();
  // RND replaces even a string value, and each of 200 draws must be an integer from 0 to 32767.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(h.Exec(One("RND", "v"), run));
    const QString value = h.variables.GetVariableValue("v");
    const double x = TextToNumber(value);
    ASSERT_TRUE(x >= 0 && x <= 32767 && x == int(x)) << value.toStdString();
  }
}

TEST(Variables, VarBuildsArraysAndStopsAt10000Rows) {
  Harness h;
  RunContext run = h.MakeRun();
  // Declaring an existing name again appends an element: a, then a(1), then a(2). The later VAR a
  // after b appends a(3) at the end rather than next to the others.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.Exec(One("VAR", "a"), run));
  ASSERT_TRUE(h.Exec(One("VAR", "b"), run));
  ASSERT_TRUE(h.Exec(One("VAR", "a"), run));
  QStringList names;
  for (int row = 0; row < h.variables.Count(); ++row) {
    // The first 15 characters of a row are the padded name; the rest is the value, which VAR sets
    // to a number from 0 to 32767.
    names << h.variables.RowText(row).left(15);
    const double value = TextToNumber(h.variables.RowText(row).mid(15));
    EXPECT_TRUE(value >= 0 && value <= 32767) << value;
  }
  EXPECT_EQ(names, (QStringList{"a              ", "a(1)           ", "a(2)           ", "b              ",
                                "a(3)           "}));

  while (h.variables.Count() < VariableTable::kMaxRows) h.variables.Append("x", "0");
  EXPECT_FALSE(h.Exec(One("VAR", "z"), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"変数の宣言に失敗しました"});
  EXPECT_EQ(h.variables.Count(), VariableTable::kMaxRows);
}

// VAR reseeds from the clock, so variables declared a millisecond apart
// must still get unrelated values, spread over the whole range.
TEST(Variables, DeclaredAMillisecondApartTheValuesSpreadEvenly) {
  Harness h;
  RunContext run = h.MakeRun();
  // 4000 values spread over 8 buckets of 4096 each should give about 500 per bucket, and more than
  // 3200 distinct values.
  constexpr int kDeclared = 4000, kBuckets = 8;
  int buckets[kBuckets] = {};
  QSet<int> distinct;
  for (int i = 0; i < kDeclared; ++i) {
    // Each declaration sees a clock one millisecond later than the one before.
    h.clock.now = uint32_t(1000 + i);
    ASSERT_TRUE(h.Exec(One("VAR", "a"), run));
    const int value = int(TextToNumber(h.variables.RowText(h.variables.Count() - 1).mid(15)));
    ASSERT_TRUE(value >= 0 && value <= 32767) << value;
    // value × 8 / 32768 picks the bucket: 32767 gives 7 and 4095 gives 0.
    ++buckets[value * kBuckets / 32768];
    distinct.insert(value);
  }
  EXPECT_GT(distinct.size(), kDeclared * 8 / 10);
  for (int count : buckets) EXPECT_TRUE(count > 400 && count < 600) << count;  // 500 expected
}

TEST(Variables, LongNamesShareTheirFifteenCharacterKey) {
  Harness h;
  h.variables.Append("abcdefghijklmnopq", "1");
  // Both names cut to abcdefghijklmno, so lookups find row 0 and the later row stays hidden.
  h.variables.Append("abcdefghijklmnoz", "2");  // same key: the first row answers
  EXPECT_EQ(h.variables.GetVariableValue("abcdefghijklmno"), "1");
  RunContext run = h.MakeRun();
  // A longer name with the same first 15 characters writes to row 0 as well.
  EXPECT_TRUE(SetVariableValue(run, "abcdefghijklmnoXYZ", "3"));
  EXPECT_EQ(h.variables.RowText(0), "abcdefghijklmno3");
  EXPECT_EQ(h.variables.RowText(1), "abcdefghijklmno2");
}

// A number is written over the old value's characters; a copy taken
// before keeps the old text, and the panel hears of the changes in one
// announcement.
TEST(Variables, NumbersStoredInPlaceLeaveCopiesAlone) {
  Harness h;
  h.variables.Append("a", "5");
  h.variables.Append("b", "\"x\"");
  h.variables.Announce();
  std::vector<std::pair<std::pair<int, int>, QList<int>>> changes;
  QObject::connect(&h.variables, &VariableTable::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                     changes.push_back({{from.row(), to.row()}, roles});
                   });
  RunContext run = h.MakeRun();
  const QString before = h.variables.GetVariableValue("a");
  // Every write goes through the same row, including 1e20, which is stored as 1E+20.
  for (double x : {123456789.0, 7.0, -0.5, 1e20}) ASSERT_TRUE(SetVariableNumber(run, "a", x).ok());
  // b takes a copy of a's text, so the later write of 42 into a leaves b at 1E+20.
  ASSERT_TRUE(SetVariableValue(run, "b", h.variables.GetVariableValue("a")).ok());
  ASSERT_TRUE(SetVariableNumber(run, "a", 42).ok());
  EXPECT_EQ(before, "5");
  EXPECT_EQ(h.variables.RowText(0), "a              42");
  EXPECT_EQ(h.variables.RowText(1), "b              1E+20");
  EXPECT_FALSE(SetVariableNumber(run, "zz", 1).ok());
  // Writes alone send no dataChanged; only Announce reports them.
  EXPECT_TRUE(changes.empty());
  h.variables.Announce();
  const QList<int> display{Qt::DisplayRole};
  // One announcement covers rows 0 to 1, the range of every row changed, with only the display
  // role.
  EXPECT_EQ(changes, (std::vector<std::pair<std::pair<int, int>, QList<int>>>{{{0, 1}, display}}));
  EXPECT_EQ(h.variables.index(0).data().toString(), "a              42");
  h.variables.Announce();  // nothing new: nothing told
  EXPECT_EQ(changes.size(), 1u);
}

// What a pause marks in the variables panel: the rows changed since the
// previous pause, numbers written in place included.
TEST(Variables, MarksShowTheRowsChangedSinceThePreviousMark) {
  Harness h;
  RunContext run = h.MakeRun();
  VariableTable& table = h.variables;
  auto marked = [&] {
    QStringList rows;
    for (int row = 0; row < table.Count(); ++row) {
      // A row shows a background exactly when Marked says it is marked; the lambda checks this for
      // every row.
      const bool background = table.data(table.index(row), Qt::BackgroundRole).isValid();
      EXPECT_EQ(background, table.Marked(row)) << row;
      if (table.Marked(row)) rows << table.KeyAt(row).trimmed();
    }
    return rows;
  };
  table.Append("a", "1");
  table.Append("b", "2");
  table.MarkChanges();  // the first pause: every row is new
  EXPECT_EQ(marked(), (QStringList{"a", "b"}));
  table.ClearMarks();  // the run goes on
  EXPECT_EQ(marked(), QStringList{});
  ASSERT_TRUE(SetVariableNumber(run, "a", 7).ok());   // written in place
  // Writing b's existing value again does not count as a change, so b is not marked below.
  ASSERT_TRUE(SetVariableValue(run, "b", "2").ok());  // the same value again
  table.Append("c", "3");
  int mark_changes = 0;
  QObject::connect(&table, &VariableTable::dataChanged,
                   [&](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                     if (roles.contains(Qt::BackgroundRole)) ++mark_changes;
                   });
  table.MarkChanges();
  EXPECT_EQ(marked(), (QStringList{"a", "c"}));
  // Only the background of a and c changes, because b's mark was already cleared.
  EXPECT_EQ(mark_changes, 2);
  ASSERT_TRUE(SetVariableNumber(run, "a", 8).ok());
  table.MarkChanges();  // a step with no pause between: compared with the last mark
  EXPECT_EQ(marked(), QStringList{"a"});
  table.MarkChanges();  // nothing ran
  EXPECT_EQ(marked(), QStringList{});
  // Clear starts a new run, so MarkChanges has no earlier state to compare with.
  table.Clear();
  table.Append("a", "8");
  table.MarkChanges();  // a new run compares with nothing
  EXPECT_EQ(marked(), QStringList{"a"});
}

TEST(Variables, DimExchangesWithAnElement) {
  const QString none;
  const std::vector<std::pair<QString, QString>> array = {
      {"v", "9"}, {"b", "0"}, {"b(1)", "1"}, {"b(2)", "2"}, {"i", "2"}};
  // DIM exchanges v with the element of b that the index names; the index may be a literal, a
  // variable, or written with leading zeros.
  auto dim = [](const QString& index) { return TaskText("DIM", {{"S1", "v"}, {"B", "b"}, {"I", index}}); };
  auto with = [&](std::vector<std::pair<QString, QString>> extra) {
    auto all = array;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  // Index 0 is refused even though b itself exists, and so is an index past b(2); in both cases v
  // keeps 9.
  CheckCases({
      {"index 2", array, dim("2"), none, {{"v", "2"}, {"b(2)", "9"}}},
      {"index from a variable", array, dim("i"), none, {{"v", "2"}, {"b(2)", "9"}}},
      {"index written 02", array, dim("02"), none, {{"v", "2"}, {"b(2)", "9"}}},
      {"index 0", array, dim("0"), "変数が見つかりません", {{"v", "9"}, {"b", "0"}}},
      {"index beyond the last", array, dim("3"), "変数が見つかりません", {{"v", "9"}}},
      {"index holding a string", with({{"s", "\"2\""}}), dim("s"), "文字列は使えません", {{"v", "9"}}},
      {"no element slot",
       array,
       "DIM：変数 [ v ] と、変数 [ b ] の値を入れ替える",
       "変数が見つかりません",
       {{"v", "9"}}},
  });
}

TEST(Operands, ResolveChecksInOrder) {
  struct Case {
    QString text;
    Accepts kinds;
    QString error;
    QString value;
  };
  constexpr Accepts kAny = Accepts::kNumberOrString;
  // Each case resolves in a fresh harness where a holds "x". On success the operand text is
  // replaced by its value; a number keeps the text it was written with. 1E+68 passes, but 1E+69,
  // -1E+69 and an exponent too large for a double are refused.
  for (const Case& c :
       {Case{"a", kAny, "", "\"x\""}, Case{"q", kAny, "変数が見つかりません", ""},
        Case{"12", Accepts::kString, "数値は使えません", ""},
        Case{"\"12\"", Accepts::kNumber, "文字列は使えません", ""},
        Case{"1E+69", kAny, "数値が無量大数を超えました", ""}, Case{"1E+68", kAny, "", "1E+68"},
        Case{"-1E+69", kAny, "数値が無量大数を超えました", ""}, Case{"1e99999", kAny, "数値が無量大数を超えました", ""},
        // The kind checked is the variable's value, not its name.
        Case{"a", Accepts::kNumber, "文字列は使えません", ""}, Case{"a", Accepts::kString, "", "\"x\""},
        Case{"12", Accepts::kNumber, "", "12"}, Case{"\"12\"", Accepts::kString, "", "\"12\""}}) {
    Harness h;
    h.variables.Append("a", "\"x\"");
    RunContext run = h.MakeRun();
    QString text = c.text;
    const Status resolved = ResolveOperand(run, text, c.kinds);
    if (c.error.isEmpty()) {
      EXPECT_TRUE(resolved.ok()) << c.text.toStdString();
      EXPECT_EQ(text, c.value);
    } else {
      // The error is a value: only the run loop shows it and ends the run.
      ASSERT_FALSE(resolved.ok());
      EXPECT_EQ(resolved.message(), c.error) << c.text.toStdString();
      // The run still counts as running and no box is shown.
      EXPECT_TRUE(run.running);
      EXPECT_EQ(h.BoxTexts(), QStringList{});
    }
  }
}

}  // namespace

namespace {

// The index answers exactly as a scan from the first row would, also for
// names that share a 15-character key and for arrays built by VAR.
TEST(Variables, IndexAgreesWithAScan) {
  Harness h;
  RunContext run = h.MakeRun();
  // A fixed seed makes the 400 steps the same on every run.
  std::mt19937 rng(7);
  const QStringList pool = {"a", "b", "abcdefghijklmnop", "abcdefghijklmnoq", "a(1)", "x", "abcdefghijklmno"};
  for (int step = 0; step < 400; ++step) {
    const QString name = pool[rng() % pool.size()];
    // Either declares name, which appends an element when the name exists, or overwrites the value
    // the table finds for it.
    if (rng() % 2)
      ASSERT_TRUE(h.Exec(TaskText("VAR", {{"S1", name}}), run));
    else
      h.variables.SetValue(name, QString::number(step));
    // The probes add element names that may never be declared, and zz, which never is.
    for (const QString& probe : pool + QStringList{"a(2)", "a(3)", "zz"}) {
      const QString key = VariableTable::Key(probe);
      int first = -1;
      // The reference answer is the first row whose 15-character key matches, found by a plain
      // scan.
      for (int row = 0; row < h.variables.Count() && first < 0; ++row)
        if (h.variables.KeyAt(row) == key) first = row;
      ASSERT_EQ(h.variables.VariableExists(probe), first >= 0) << probe.toStdString();
      if (first >= 0) {
        ASSERT_EQ(h.variables.GetVariableValue(probe), h.variables.RowText(first).mid(15));
      }
    }
  }
}

}  // namespace
