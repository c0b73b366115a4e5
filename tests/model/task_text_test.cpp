/*
 * Checks the helpers that pull pieces out of a task's one-line text: a numbered bracketed operand,
 * a parenthesized coordinate pair, an operator expression inside a bracket, the text with its
 * bracket contents dropped, an array element, and the leading mnemonic. A line with two pairs is
 * read by taking the first pair, then handing the text after it back to the same readers.
 * Malformed or short input is expected to give empty strings, not an error.
 */
#include <gtest/gtest.h>

#include "model/task_text.h"

namespace {

TEST(TaskText, OperandSlots) {
  struct Case {
    QString text;
    int n;
    // Slots count from 1; a number past the last slot gives an empty string, as with slot 3 of the
    // two-slot move text.
    QString expected;
  };
  const QString mov = "MOV：変数 [ a ] の値を、数値 [ 12 ] に変更する";
  // The coordinates sit in parentheses, not brackets, so bracket slot 1 is the quoted string, kept
  // whole with its quotes although it holds a parenthesis and a comma.
  const QString pos =
      "POS：座標 ( 1 , 2 ) に文字列 [ \"a(b), c\" ] をフォントサイズが [ 8 ] の大きさで [ 白色 ] の文字で表示する";
  for (const Case& c : {
           Case{mov, 1, "a"},
           Case{mov, 2, "12"},
           Case{mov, 3, ""},
           Case{pos, 1, "\"a(b), c\""},
           Case{pos, 2, "8"},
           Case{pos, 3, "白色"},
           Case{"NOP：何もしない", 1, ""},
           Case{"X [ ] Y", 1, ""},  // an empty slot has no room for its blanks
           Case{"X [  ] Y", 1, ""},
           Case{"X [ a Y", 1, ""},        // no closing bracket
           Case{"X a ] Y", 1, ""},        // no opening bracket
           Case{"X ] a [ b ] Y", 1, ""},  // closing before opening
           Case{"[", 1, ""},
           Case{"", 1, ""},
           Case{"]", 2, ""},
       })
    EXPECT_EQ(GetOperandText(c.text, c.n), c.expected) << c.text.toStdString() << " slot " << c.n;
}

TEST(TaskText, CoordinatePairsAndTheSecondPairOfALine) {
  const QString lin = "LIN：座標 ( 10 , 20 ) から ( x , -5 ) まで、カラーコードが [ 4 ] の [ 直線 ] を描画する";
  const CoordinatePair first = ReadCoordinatePair(lin);
  EXPECT_EQ(first.x, "10");
  EXPECT_EQ(first.y, "20");
  const QString rest = TextAfterFirstPair(lin);
  const CoordinatePair second = ReadCoordinatePair(rest);
  EXPECT_EQ(second.x, "x");
  EXPECT_EQ(second.y, "-5");
  EXPECT_EQ(GetOperandText(rest, 1), "4");
  EXPECT_EQ(GetOperandText(rest, 2), "直線");

  for (const QString& broken :
       {QString("DOT：座標 10 , 20 )"), QString("DOT：座標 ( 10 20"), QString("(,)"), QString(""), QString(") , (")}) {
    const CoordinatePair p = ReadCoordinatePair(broken);
    // Only one side has to be empty, so a broken pair that still yields half a coordinate passes.
    EXPECT_TRUE(p.x.isEmpty() || p.y.isEmpty()) << broken.toStdString();
  }
  EXPECT_EQ(TextAfterFirstPair("no pair"), "");
}

TEST(TaskText, ExpressionSlot) {
  const QString cal = "CAL：与式の [ a＋12 ] を計算し、その計算結果を変数 [ i ] に格納する";
  Expression e = ReadExpression(cal, u"＋－×÷％");
  EXPECT_TRUE(e.found);
  EXPECT_EQ(e.left, "a");
  EXPECT_EQ(e.right, "12");

  e = ReadExpression("CAL：与式の [ 7－3 ] を計算し", u"＋－×÷％");
  EXPECT_EQ(e.left, "7");
  EXPECT_EQ(e.right, "3");

  e = ReadExpression("CMP：[ s＝\"ab\" ] の条件を満たしたら、次はラベル [ l ] から処理を続ける", u"＝≠≧＞≦＜");
  EXPECT_EQ(e.left, "s");
  EXPECT_EQ(e.right, "\"ab\"");

  // An operator inside a string is part of its side.
  e = ReadExpression("CMP：[ a＝\"≠\" ] の", u"＝≠");
  EXPECT_TRUE(e.single);
  EXPECT_EQ(e.op, u'＝');
  EXPECT_EQ(e.left, "a");
  EXPECT_EQ(e.right, "\"≠\"");

  // Several operators outside quotes: the last of the search order supplies both sides.
  e = ReadExpression("CMP：[ a＝b≠c ] の", u"＝≠");
  EXPECT_FALSE(e.single);
  // Both operators stand outside quotes; the one later in the search string wins, and everything
  // before it becomes the left side, the earlier operator included.
  EXPECT_EQ(e.op, u'≠');
  EXPECT_EQ(e.left, "a＝b");
  EXPECT_EQ(e.right, "c");

  EXPECT_FALSE(ReadExpression("CAL：与式の [ a ] を", u"＋").found);
  // The operator alone is enough for found to be true, with both sides empty.
  e = ReadExpression("＋", u"＋");  // no brackets at all
  EXPECT_TRUE(e.found);
  EXPECT_EQ(e.left, "");
  EXPECT_EQ(e.right, "");
}

TEST(TaskText, FixedWordingDropsTheSlots) {
  EXPECT_EQ(FixedWording("BIN：ファイル [ 受け取る.bin ] の [ 2 ] バイト目に数値 [ 9 ] を書き込む"),
            "BIN：ファイル [] の [] バイト目に数値 [] を書き込む");
  EXPECT_EQ(FixedWording("no slots"), "no slots");
  // An unclosed bracket leaves the text as it is rather than cutting it off at the bracket.
  EXPECT_EQ(FixedWording("open [ never closed"), "open [ never closed");
}

TEST(TaskText, ElementSlot) {
  Element e = ReadElementSlot("DIM：変数 [ a ] と、変数 [ b(3) ] の値を入れ替える");
  EXPECT_EQ(e.base, "b");
  EXPECT_EQ(e.index, "3");
  e = ReadElementSlot("DIM：変数 [ a ] と、変数 [ list(i) ] の値を入れ替える");
  EXPECT_EQ(e.base, "list");
  EXPECT_EQ(e.index, "i");
  for (const QString& broken : {QString("DIM：変数 [ a ] と、変数 [ b ] の"), QString("DIM：変数 [ a ] と"),
                                QString("DIM no brackets (1)"), QString("] ) ( [")}) {
    e = ReadElementSlot(broken);
    EXPECT_TRUE(e.base.isEmpty() || e.index.isEmpty()) << broken.toStdString();
  }
}

TEST(TaskText, Mnemonic) {
  EXPECT_EQ(Mnemonic("MOV：変数"), "MOV");
  EXPECT_EQ(Mnemonic("AB"), "AB");
  EXPECT_EQ(Mnemonic(""), "");
}

}  // namespace
