/*
 * Checks the conversion between floating-point values and program text in both directions, and the
 * rounding that sends ties to the even neighbour. Each test runs a table of cases or a seeded
 * random sweep against the functions from interpreter/numbers.h. Text produced by NumberToText
 * keeps at most 15 significant digits and switches to E notation at 1E+15. TextToNumber skips
 * blanks wherever they occur and stops at the first character that cannot continue a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>

#include "interpreter/numbers.h"

namespace {

TEST(Numbers, NumberToText) {
  struct Case {
    double x;
    const char* text;
  };
  for (Case c : {Case{12, "12"}, Case{-3, "-3"}, Case{0, "0"}, Case{-0.0, "0"}, Case{1e15, "1E+15"},
                 Case{99999999.0 * 99999999.0, "9.9999998E+15"}, Case{1234567890123456.0, "1.23456789012346E+15"},
                 Case{1e-5, "1E-05"}, Case{0.5, ".5"}, Case{-0.25, "-.25"}, Case{1.5, "1.5"},
                 Case{999999999999999.0, "999999999999999"}, Case{123.456, "123.456"}, Case{0.0001, ".0001"},
                 Case{1e100, "1E+100"}, Case{-2e68, "-2E+68"}, Case{1.0 / 3, ".333333333333333"},
                 Case{2.0 / 3 * 100, "66.6666666666667"}, Case{1e14 + 0.5, "100000000000000"}})
    EXPECT_EQ(NumberToText(c.x).toStdString(), c.text) << c.x;
}

// Blanks, tabs and newlines are skipped anywhere, so " 1 2 " reads as 12 and "- 5" as -5. "d" is
// an exponent marker like "E". An exponent with no digits is ignored ("1E+" gives 1). Text that
// does not start like a number, including a quoted string, reads as 0.
TEST(Numbers, TextToNumber) {
  struct Case {
    const char* text;
    double x;
  };
  for (Case c :
       {Case{"12", 12},    Case{"007", 7},       Case{"-3", -3},      Case{" 1 2 ", 12}, Case{"1.5E+20", 1.5e20},
        Case{"1d3", 1000}, Case{".5", 0.5},      Case{"-.25", -0.25}, Case{"\"12\"", 0}, Case{"", 0},
        Case{"abc", 0},    Case{"12abc", 12},    Case{"1E", 1},       Case{"1E+", 1},    Case{"+4", 4},
        Case{"- 5", -5},   Case{"1\t0\n0", 100}, Case{"-", 0},        Case{".", 0},      Case{"1e-5", 1e-5}})
    EXPECT_DOUBLE_EQ(TextToNumber(c.text), c.x) << c.text;
  // An exponent far out of range must still give a finite comparison above kNumberLimit.
  EXPECT_GT(TextToNumber("1e99999"), kNumberLimit);  // far beyond the limit, not a crash
}

// Plain whole numbers are read and written without the general routines;
// the results are those of strtod and of the fixed-point form.
TEST(Numbers, PlainWholeNumbersMatchTheGeneralForms) {
  // The fixed seed makes every run draw the same 20000 texts, so a failure repeats.
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + int(rng() % 18);
    // About a third of the texts get "-"; of the rest, about a fifth get "+".
    std::string text = rng() % 3 == 0 ? "-" : rng() % 5 == 0 ? "+" : "";
    for (int d = 0; d < digits; ++d) text += char('0' + rng() % 10);
    // Some endings stop the number ("abc", quote, parenthesis). Others continue it once blanks are
    // dropped: " 5" becomes a further digit and "\t1" another.
    const char* endings[] = {"", "abc", "\"", ")", " 5", "5", ".5", "E2", "\t1", "\n"};
    const std::string with_end = text + endings[rng() % std::size(endings)];
    std::string compact;  // what the general reading gathers: blanks skipped
    for (char c : with_end)
      if (c != ' ' && c != '\t' && c != '\n') compact += c;
    // strtod on the blank-free text gives the expected result, including where it stops.
    const double expected = std::strtod(compact.c_str(), nullptr);
    const double read = TextToNumber(QString::fromStdString(with_end));
    ASSERT_EQ(read, expected) << with_end;
    // ASSERT_EQ counts -0.0 equal to 0.0, so the sign bit is compared on its own.
    ASSERT_EQ(std::signbit(read), std::signbit(expected)) << with_end;  // "-0" is -0.0
  }
  for (int i = 0; i < 20000; ++i) {
    // Whole numbers from -1e15 up to just under 1e15 should print in plain fixed-point form
    // without decimals.
    const double x = double(int64_t(rng() % 2000000000000000u) - 1000000000000000);
    ASSERT_EQ(NumberToText(x), x == 0 ? QString("0") : QString::number(x, 'f', 0)) << x;
  }
}

// Exact halves go to the even neighbour (2.5 gives 2, -2.5 gives -2, 254.5 gives 254). Other
// values go to the nearest whole number.
TEST(Numbers, RoundHalfEven) {
  struct Case {
    double x, r;
  };
  for (Case c :
       {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-2.5, -2}, Case{254.5, 254}, Case{2.4, 2}, Case{2.6, 3}})
    EXPECT_EQ(RoundHalfEven(c.x), c.r) << c.x;
}

}  // namespace
