/*
 * Tests the drawing tasks (DOT, PNT, LIN, ARC, POS, CLS and REF) against a Screen attached to the
 * harness. ScreenRun puts the screen in place before the run is built and declares c, which PNT
 * writes into. Results are read from the drawing image through ValueFromColour, and shape sizes
 * are checked by counting pixels of one colour value over the whole surface. Colour codes go
 * through ValidateColorCode: 0 to 7 pick palette colours, negative codes give raw values, and a
 * refused code shows its message in the run-time error box. Operand errors must leave the surface
 * untouched.
 */
#include <gtest/gtest.h>

#include "harness.h"
#include "interpreter/screen.h"

// Task texts in failure messages.
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

// A run with a screen and the variable c declared.
struct ScreenRun {
  Harness h;
  Screen screen;
  RunContext run;
  // The comma expression sets h.screen before h.MakeRun() runs, so the run is built with the
  // screen in place. Declaring h and screen before run ensures both exist at that point.
  ScreenRun() : run((h.screen = &screen, h.MakeRun())) { h.variables.Append("c", "0"); }

  bool Exec(const QString& text) { return h.Exec(text, run); }
  QString Var() { return h.variables.GetVariableValue("c"); }
  // Values put blue in the high byte and red in the low byte: Qt::blue text counts as 0xFF0000 in
  // the Text tests below.
  uint32_t At(int x, int y) const { return ValueFromColour(screen.drawing.pixel(x, y)); }
  // How many pixels have the colour value.
  int Count(uint32_t value) const {
    // Scans every pixel. A result of kWidth × kHeight for 0 means nothing was drawn.
    int n = 0;
    for (int y = 0; y < Screen::kHeight; ++y)
      for (int x = 0; x < Screen::kWidth; ++x) n += At(x, y) == value;
    return n;
  }
};

QString Dot(const QString& x, const QString& y, const QString& code) {
  return TaskText("DOT", {{"X", x}, {"Y", y}, {"S1", code}});
}
// Always stores the read colour into c, the variable ScreenRun declares.
QString Pnt(const QString& x, const QString& y) { return TaskText("PNT", {{"X", x}, {"Y", y}, {"S1", "c"}}); }
QString Lin(int x1, int y1, int x2, int y2, const QString& code, const QString& shape) {
  return TaskText("LIN", {{"X1", QString::number(x1)},
                          {"Y1", QString::number(y1)},
                          {"X2", QString::number(x2)},
                          {"Y2", QString::number(y2)},
                          {"S1", code},
                          {"S2", shape}});
}
// Centred at (320, 240), so the whole circle lies well inside the surface for small radii.
QString Arc(const QString& radius, const QString& code) {
  return TaskText("ARC", {{"X", "320"}, {"Y", "240"}, {"S1", radius}, {"S2", code}});
}
QString Pos(const QString& variant, const QString& text, const QString& size, const QString& colour) {
  // The variant decides how S1 is read, as a number, a string or a variable.
  return TaskText("POS", {{"X", "100"}, {"Y", "100"}, {"S1", text}, {"S2", size}, {"S3", colour}}, variant);
}

TEST(ColourCode, Validation) {
  struct Case {
    QString code, value;
  };
  // Codes 0 to 7 become their palette value as text. A negative code becomes its magnitude (-255
  // gives 255, -0.5 gives .5). A fractional code such as 2.5 is kept as written.
  for (const Case& c : {Case{"0", "0"}, Case{"1", "16711680"}, Case{"2", "255"}, Case{"3", "16711935"},
                        Case{"4", "65280"}, Case{"5", "16776960"}, Case{"6", "65535"}, Case{"7", "16777215"},
                        Case{"-255", "255"}, Case{"-16777215", "16777215"}, Case{"2.5", "2.5"}, Case{"-0.5", ".5"}}) {
    ScreenRun s;
    QString text = c.code;
    EXPECT_TRUE(ValidateColorCode(s.run, text)) << c.code;
    EXPECT_EQ(text, c.value) << c.code;
    EXPECT_TRUE(s.h.prompter.boxes.empty());
  }
  // Positive codes above 7 are refused, whole or not.
  for (const QString code : {"8", "255", "8.5"}) {
    ScreenRun s;
    QString text = code;
    const Status valid = ValidateColorCode(s.run, text);
    ASSERT_FALSE(valid.ok()) << code;
    EXPECT_EQ(valid.message(), "カラーコードが不正です");
    // As a task, the run loop shows it in a box titled "実行時エラー".
    EXPECT_FALSE(s.Exec(Dot("0", "0", code)));
    EXPECT_EQ(s.h.BoxTexts(), QStringList{"カラーコードが不正です"});
    EXPECT_EQ(s.h.prompter.boxes[0].title, "実行時エラー");
  }
}

TEST(ColourCode, DotAndPntRoundTrip) {
  // The code DOT draws with, the colour value on the surface, what PNT gives back.
  struct Case {
    QString code;
    uint32_t value;
    QString back;
  };
  // PNT gives the palette code when the pixel matches a palette colour: -255 draws 0x0000FF and
  // reads back "2". Otherwise it gives the negated raw value: -197121 reads back "-197121". The
  // fractional code 2.5 draws value 2 and 3.5 draws 4, and each reads back negated.
  for (const Case& c :
       {Case{"0", 0x000000, "0"}, Case{"1", 0xFF0000, "1"}, Case{"2", 0x0000FF, "2"}, Case{"3", 0xFF00FF, "3"},
        Case{"4", 0x00FF00, "4"}, Case{"5", 0xFFFF00, "5"}, Case{"6", 0x00FFFF, "6"}, Case{"7", 0xFFFFFF, "7"},
        Case{"-255", 0x0000FF, "2"}, Case{"-197121", 197121, "-197121"}, Case{"2.5", 2, "-2"}, Case{"3.5", 4, "-4"}}) {
    ScreenRun s;
    // The fill keeps code 0 from matching the background, so its one pixel can be counted.
    s.screen.drawing.fill(QColor(1, 1, 1));  // not a palette colour, so black shows too
    ASSERT_TRUE(s.Exec(Dot("10", "20", c.code))) << c.code;
    EXPECT_EQ(s.At(10, 20), c.value) << c.code;
    EXPECT_EQ(s.Count(c.value), 1) << c.code;
    ASSERT_TRUE(s.Exec(Pnt("10", "20")));
    EXPECT_EQ(s.Var(), c.back) << c.code;
    // What PNT stored draws the same colour again.
    s.h.variables.SetValue("c", c.back);
    ASSERT_TRUE(s.Exec(Dot("11", "20", "c")));
    EXPECT_EQ(s.At(11, 20), c.value) << c.code;
  }
}

TEST(ColourCode, RefusedCodeDrawsNothing) {
  ScreenRun s;
  EXPECT_FALSE(s.Exec(Dot("10", "20", "8")));
  // The refused code fails before any pixel changes.
  EXPECT_EQ(s.Count(0), Screen::kWidth * Screen::kHeight);
  EXPECT_EQ(s.h.BoxTexts(), QStringList{"カラーコードが不正です"});
}

TEST(Pnt, OffTheSurfaceReadsMinusOne) {
  // Each coordinate lies outside the surface, including far values, and PNT still succeeds.
  for (auto [x, y] : {std::pair{"-1", "0"}, {"640", "0"}, {"0", "480"}, {"1E+60", "-1E+60"}}) {
    ScreenRun s;
    ASSERT_TRUE(s.Exec(Pnt(x, y)));
    EXPECT_EQ(s.Var(), "1") << x << "," << y;
  }
  ScreenRun s;
  // A missing target variable fails with the variable-not-found box.
  EXPECT_FALSE(s.Exec(TaskText("PNT", {{"X", "0"}, {"Y", "0"}, {"S1", "nothere"}})));
  EXPECT_EQ(s.h.BoxTexts(), QStringList{"変数が見つかりません"});
}

TEST(Drawing, OperandErrorsStopBeforeDrawing) {
  struct Case {
    QString text, message;
  };
  // Each case fails while its operands are read: a string where a number is needed, a missing
  // variable, a number too large, a bad colour code, or a string size.
  for (const Case& c :
       {Case{Dot("\"a\"", "1", "7"), "文字列は使えません"}, Case{Dot("1", "q", "7"), "変数が見つかりません"},
        Case{Lin(0, 0, 9, 9, "2E+69", "直線"), "数値が無量大数を超えました"},
        Case{Arc("\"5\"", "7"), "文字列は使えません"}, Case{Arc("5", "9"), "カラーコードが不正です"},
        Case{Pos("number", "1", "\"big\"", "白色"), "文字列は使えません"}}) {
    ScreenRun s;
    EXPECT_FALSE(s.Exec(c.text)) << c.text;
    EXPECT_EQ(s.h.BoxTexts(), QStringList{c.message}) << c.text;
    EXPECT_EQ(s.Count(0), Screen::kWidth * Screen::kHeight) << c.text;
  }
}

TEST(Drawing, LineShapes) {
  ScreenRun line;
  ASSERT_TRUE(line.Exec(Lin(10, 10, 20, 20, "7", "直線")));
  EXPECT_EQ(line.At(10, 10), 0xFFFFFFu);
  EXPECT_EQ(line.At(15, 15), 0xFFFFFFu);
  EXPECT_EQ(line.At(15, 16), 0u);
  EXPECT_GE(line.Count(0xFFFFFF), 10);
  // The diagonal from (10,10) to (20,20) covers 10 or 11 pixels, depending on whether the end
  // point is drawn.
  EXPECT_LE(line.Count(0xFFFFFF), 11);

  // Corners given in either order give the same rectangle, edges included.
  for (auto [x1, y1, x2, y2] : {std::tuple{10, 10, 20, 30}, {20, 30, 10, 10}}) {
    ScreenRun outline;
    ASSERT_TRUE(outline.Exec(Lin(x1, y1, x2, y2, "4", "四角形")));
    for (auto [x, y] : {std::pair{10, 10}, {20, 30}, {10, 30}, {20, 10}, {15, 10}, {20, 20}})
      EXPECT_EQ(outline.At(x, y), 0x00FF00u) << x << "," << y;
    EXPECT_EQ(outline.At(15, 20), 0u);
    // The rectangle is 11 wide by 21 high. Its outline is two rows of 11 plus two columns of 19,
    // since the corners belong to the rows, which gives 60 pixels.
    EXPECT_EQ(outline.Count(0x00FF00), 2 * 11 + 2 * 19);

    ScreenRun filled;
    ASSERT_TRUE(filled.Exec(Lin(x1, y1, x2, y2, "4", "塗りつぶし四角形")));
    // Filled, the rectangle covers all 11 × 21 = 231 pixels and no pixel beyond (20, 30).
    EXPECT_EQ(filled.Count(0x00FF00), 11 * 21);
    EXPECT_EQ(filled.At(15, 20), 0x00FF00u);
    EXPECT_EQ(filled.At(21, 31), 0u);
  }
}

// A line reads its slots after its first pair, so a bracket left inside
// that pair by a hand edit shifts neither the colour nor the shape; the
// same slot of the same task reads the same the second time.
TEST(Drawing, LineSlotsComeAfterTheFirstPair) {
  ScreenRun s;
  QString text = Lin(10, 20, 30, 20, "7", "直線");
  // Puts a stray bracket inside the first coordinate pair of the task text.
  text.replace("( 10 ,", "( 10] ,");
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(s.Exec(text));
    EXPECT_EQ(s.At(20, 20), 0xFFFFFFu);
    // The line from x 10 to 30 on row 20 is 21 pixels, so neither colour nor shape shifted. The
    // fill resets the surface for the second pass.
    EXPECT_EQ(s.Count(0xFFFFFF), 21);
    s.screen.drawing.fill(Qt::black);
  }
}

TEST(Drawing, CircleWithNegativeRadiusIsTheSame) {
  ScreenRun plus, minus;
  ASSERT_TRUE(plus.Exec(Arc("10", "6")));
  ASSERT_TRUE(minus.Exec(Arc("-10", "6")));
  // A radius of -10 draws exactly the same image as 10.
  EXPECT_EQ(plus.screen.drawing, minus.screen.drawing);
  EXPECT_EQ(plus.At(330, 240), 0x00FFFFu);  // on the outline
  EXPECT_EQ(plus.At(320, 240), 0u);         // not filled
  EXPECT_GT(plus.Count(0x00FFFF), 40);
}

TEST(Drawing, ClearLeavesTheDisplayCopy) {
  ScreenRun s;
  ASSERT_TRUE(s.Exec(Dot("1", "1", "7")));
  // REF copies the drawing to the display. CLS then clears only the drawing, so the display keeps
  // the dot from before REF and lacks the later one.
  ASSERT_TRUE(s.Exec(TaskText("REF")));
  ASSERT_TRUE(s.Exec(Dot("2", "2", "7")));
  ASSERT_TRUE(s.Exec(TaskText("CLS")));
  EXPECT_EQ(s.Count(0), Screen::kWidth * Screen::kHeight);
  EXPECT_EQ(ValueFromColour(s.screen.display.pixel(1, 1)), 0xFFFFFFu);
  EXPECT_EQ(ValueFromColour(s.screen.display.pixel(2, 2)), 0u);
}

TEST(Drawing, FarCoordinatesDoNotHang) {
  ScreenRun s;
  // Far coordinates, huge radii and sizes, and a negative size must each finish without a box
  // instead of hanging.
  for (const QString& text :
       {Dot("1E+60", "-1E+60", "7"), Lin(-2000000, 5, 2000000, 5, "7", "塗りつぶし四角形直線"),
        TaskText("ARC", {{"X", "1E+30"}, {"Y", "0"}, {"S1", "1E+60"}, {"S2", "7"}}),
        TaskText("ARC", {{"X", "0"}, {"Y", "0"}, {"S1", "1E+7"}, {"S2", "7"}}),
        TaskText("POS", {{"X", "-1E+60"}, {"Y", "0"}, {"S1", "1"}, {"S2", "1E+60"}, {"S3", "白色"}}, "number"),
        Pos("number", "1", "-5", "白色")})
    EXPECT_TRUE(s.Exec(text)) << text;
  EXPECT_TRUE(s.h.prompter.boxes.empty());
}

TEST(Text, ColourComesFromTheColourSlotOnly) {
  ScreenRun s;
  // A colour name in the shown string counts for nothing.
  ASSERT_TRUE(s.Exec(Pos("string", "\"黄色\"", "12", "青色")));
  EXPECT_GT(s.Count(0xFF0000), 20);
  EXPECT_EQ(s.Count(0x00FFFF), 0);
  // Blue in the colour slot shows as value 0xFF0000, and the yellow named in the string draws
  // nothing.
  EXPECT_EQ(s.screen.fore_colour, QColor(Qt::blue));
  // Several names in a hand-edited slot: the last of the palette wins.
  ASSERT_TRUE(s.Exec(Pos("string", "\"A\"", "12", "白色黒色")));
  EXPECT_EQ(s.screen.fore_colour, QColor(Qt::white));

  ScreenRun red;
  ASSERT_TRUE(red.Exec(Pos("string", "\"あA\"", "12", "赤色")));
  const int red_pixels = red.Count(0x0000FF);
  EXPECT_GT(red_pixels, 20);
  EXPECT_EQ(red.Count(0) + red_pixels, Screen::kWidth * Screen::kHeight);  // no smoothing, background kept
  // Text starts at its top-left corner: nothing above or left of (100, 100).
  for (int y = 0; y < Screen::kHeight; ++y)
    for (int x = 0; x < Screen::kWidth; ++x)
      if (red.At(x, y)) {
        // At size 12, every red pixel lies within 20 rows below y 100.
        ASSERT_TRUE(x >= 100 && y >= 100 && y < 100 + 20) << x << "," << y;
      }

  // With no palette name the colour stays; a larger size covers more.
  ASSERT_TRUE(
      red.Exec(TaskText("POS", {{"X", "0"}, {"Y", "0"}, {"S1", "\"あA\""}, {"S2", "24"}, {"S3", "?"}}, "string")));
  EXPECT_GT(red.Count(0x0000FF), red_pixels * 3);
}

TEST(Text, NumbersShowAsWritten) {
  ScreenRun number, string;
  number.h.variables.SetValue("c", "007");
  ASSERT_TRUE(number.Exec(Pos("variable", "c", "16", "白色")));
  ASSERT_TRUE(string.Exec(Pos("string", "\"007\"", "16", "白色")));
  EXPECT_GT(number.Count(0xFFFFFF), 30);
  // c holds "007", and drawing it as a variable gives the same pixels as the string "007", so the
  // value is not reformatted.
  EXPECT_EQ(number.screen.drawing, string.screen.drawing);
}

TEST(Drawing, EveryChangeIsAnnounced) {
  ScreenRun s;
  int changes = 0, refreshes = 0;
  s.screen.changed = [&] { ++changes; };
  s.screen.refreshed = [&] { ++refreshes; };
  for (const QString& text : {Dot("1", "1", "7"), Lin(0, 0, 5, 5, "7", "直線"), Arc("3", "7"), TaskText("CLS"),
                              Pos("number", "1", "9", "白色"), TaskText("REF")})
    ASSERT_TRUE(s.Exec(text));
  // DOT, LIN, ARC, CLS and POS each call changed once. REF calls only refreshed.
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
