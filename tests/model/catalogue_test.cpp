/*
 * Checks the instruction catalogue that the palette and dialogs are built from, the template
 * composer against the helpers that read operands back out of a task text, and the fixed choice
 * lists that the dialogs offer.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

TEST(Catalogue, FortySevenInstructionsInPaletteOrder) {
  const auto& all = Catalogue();
  ASSERT_EQ(all.size(), 47u);
  QSet<QString> seen;
  int button = 1;
  for (const auto& info : all) {
    EXPECT_FALSE(seen.contains(info.mnemonic));
    seen.insert(info.mnemonic);
    EXPECT_GE(info.palette_button, button) << info.mnemonic.toStdString();  // buttons never go back
    button = info.palette_button;
    EXPECT_EQ(info.dialog, "State" + info.mnemonic);
    // Every template's wording opens with the mnemonic and a full-width colon, so the first three
    // characters of a task text name its instruction.
    for (const auto& t : info.templates) EXPECT_TRUE(t.pattern.startsWith(info.mnemonic + "："));
  }
  // Buttons only go up, from at least 1, and the last instruction sits on palette button 12.
  EXPECT_EQ(button, 12);
  EXPECT_EQ(all.front().mnemonic, "NOP");
  EXPECT_EQ(all.back().mnemonic, "SND");
  EXPECT_EQ(FindInstruction("RUN"), nullptr);  // the start task and the joint have no dialog
}

TEST(Catalogue, ComposedTextsReadBackThroughTheReadingRules) {
  // The examples that the dialogs and the interpreter must agree on.
  EXPECT_EQ(ComposeTaskText(FindTemplate("MOV", "number")->pattern, {{"S1", "a"}, {"S2", "12"}}),
            "MOV：変数 [ a ] の値を、数値 [ 12 ] に変更する");
  const QString cal =
      ComposeTaskText(FindTemplate("CAL")->pattern, {{"L", "a"}, {"OP", "＋"}, {"R", "12"}, {"S2", "i"}});
  EXPECT_EQ(cal, "CAL：与式の [ a＋12 ] を計算し、その計算結果を変数 [ i ] に格納する");
  EXPECT_EQ(GetOperandText(cal, 1), "a＋12");
  EXPECT_EQ(GetOperandText(cal, 2), "i");
  const QString dim = ComposeTaskText(FindTemplate("DIM")->pattern, {{"S1", "a"}, {"B", "b"}, {"I", "3"}});
  EXPECT_EQ(dim, "DIM：変数 [ a ] と、変数 [ b(3) ] の値を入れ替える");
  EXPECT_EQ(ReadElementSlot(dim).index, "3");
  const QString dot = ComposeTaskText(FindTemplate("DOT")->pattern, {{"X", "10"}, {"Y", "20"}, {"S1", "2"}});
  EXPECT_EQ(dot, "DOT：座標 ( 10 , 20 ) に、カラーコードが [ 2 ] の点を描画する");
  EXPECT_EQ(ReadCoordinatePair(dot).y, "20");

  // An operand text that looks like a field is written as it stands.
  EXPECT_EQ(ComposeTaskText("A [ {S1} ] [ {S2} ]", {{"S1", "\"{S2}\""}, {"S2", "x"}}), "A [ \"{S2}\" ] [ x ]");

  // Every template's slots read back in order.
  for (const auto& info : Catalogue())
    for (const auto& t : info.templates) {
      const QString text = ComposeTaskText(t.pattern, {{"S1", "p"}, {"S2", "q"}, {"S3", "r"}});
      for (int n = 1; n <= 3; ++n) {
        if (t.pattern.contains(QStringLiteral("{S%1}").arg(n))) {
          // S1, S2 and S3 were filled with p, q and r, so operand n reads back as the character n
          // places after 'o': n = 2 gives 'q'.
          EXPECT_EQ(GetOperandText(text, n), QString(QChar(u'o' + n))) << text.toStdString();
        }
      }
    }
}

TEST(Catalogue, ChoiceLists) {
  // The 2001 amounts run upward from -1000, so index 1000 is "0", the middle entry.
  EXPECT_EQ(choices::Amounts().size(), 2001);
  EXPECT_EQ(choices::Amounts().front(), "-1000");
  EXPECT_EQ(choices::Amounts()[1000], "0");
  EXPECT_EQ(choices::DataRows().back(), "1000");
  const QStringList keys = choices::Keys();
  // Indices 0 to 25 are the letters A to Z, and the seven keys after them end with cursor down.
  ASSERT_EQ(keys.size(), 33);
  EXPECT_EQ(keys.front(), "0x41 : A");
  EXPECT_EQ(keys[25], "0x5A : Z");
  EXPECT_EQ(keys.back(), "0x28 : カーソル↓");
  const QStringList buttons = choices::PadButtons();
  ASSERT_EQ(buttons.size(), 16);
  EXPECT_EQ(buttons.front(), "ボタン01");
  // Pad button names are two-digit and count from one: index 11 is button 12.
  EXPECT_EQ(buttons[11], "ボタン12");
  EXPECT_EQ(choices::CalOperators(), "＋－×÷％");
  EXPECT_EQ(choices::CmpOperators(), "＝≠≦＜≧＞");
  EXPECT_EQ(choices::ColourNames()[4], "緑色");
}

}  // namespace
