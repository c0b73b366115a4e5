/*
 * Converts between doubles and the decimal texts that every run-time value is held as.
 * TextToNumber first tries a quick path for plain whole numbers; otherwise it gathers sign,
 * digits, point and exponent into an ASCII string for strtod. FormatNumber writes whole numbers
 * below 10^15 as plain digits, and rounds any other value to 15 significant digits with snprintf
 * before laying them out as plain decimal or exponent form.
 */
#include "interpreter/numbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool Skipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool Digit(QChar c) { return c >= u'0' && c <= u'9'; }
bool ExponentMark(QChar c) { return c == u'E' || c == u'e' || c == u'D' || c == u'd'; }

// Most texts are plain whole numbers: a sign and at most 15 digits, ended by
// the end of the text or by a character that ends any number. A double holds
// such a number exactly, so this is the value strtod would give.
std::optional<double> PlainWholeNumber(QStringView text) {
  const qsizetype n = text.size();
  qsizetype i = 0;
  bool negative = false;
  if (i < n && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  const qsizetype first = i;
  int64_t value = 0;
  while (i < n && i - first < 15 && Digit(text[i])) value = value * 10 + (text[i++].unicode() - u'0');
  if (i == first) return std::nullopt;
  // A 16th digit, a point, an exponent mark or a blank means the slow path would read more, as "12
  // 3" reads as 123 there.
  if (i < n && (Digit(text[i]) || Skipped(text[i]) || text[i] == u'.' || ExponentMark(text[i]))) return std::nullopt;
  const double x = double(value);
  return negative ? -x : x;  // "-0" is -0.0, as strtod reads it
}

}  // namespace

double TextToNumber(QStringView text) {
  if (const std::optional<double> whole = PlainWholeNumber(text)) return *whole;
  // Gather the number's characters, skipping blanks, into a form strtod reads.
  std::string s;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skip = [&] {
    while (i < n && Skipped(text[i])) ++i;
  };
  skip();
  if (i < n && (text[i] == u'+' || text[i] == u'-')) s += char(text[i++].unicode());
  bool any_digit = false;
  // Blanks between digits are dropped, so "1 2.5" gathers "12.5".
  for (skip(); i < n && Digit(text[i]); skip()) s += char(text[i++].unicode()), any_digit = true;
  if (i < n && text[i] == u'.') {
    s += '.';
    ++i;
    for (skip(); i < n && Digit(text[i]); skip()) s += char(text[i++].unicode()), any_digit = true;
  }
  // A text with no digit at all, such as "-", "." or "", reads as 0.
  if (!any_digit) return 0;
  if (i < n && ExponentMark(text[i])) {
    std::string exp = "e";
    qsizetype j = i + 1;
    while (j < n && Skipped(text[j])) ++j;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) exp += char(text[j++].unicode());
    bool exp_digit = false;
    // An exponent with no digit ("1E", "1E+") is dropped, leaving 1.
    for (; j < n && (Digit(text[j]) || Skipped(text[j])); ++j)
      if (Digit(text[j])) exp += char(text[j].unicode()), exp_digit = true;
    if (exp_digit) s += exp;
  }
  // s holds only what strtod accepts, so it reads all of it.
  return std::strtod(s.c_str(), nullptr);
}

double RoundHalfEven(double x) { return std::nearbyint(x); }

NumberText FormatNumber(double x) {
  NumberText text;
  auto put = [&text](std::string_view chars) {
    for (char c : chars) text.chars_[text.size_++] = char16_t(c);
  };
  auto put_zeros = [&text](int count) {
    for (int i = 0; i < count; ++i) text.chars_[text.size_++] = u'0';
  };
  if (std::isnan(x)) {
    put("0");
    return text;
  }
  // Infinities become ±DBL_MAX, which formats as "1.79769313486232E+308" and fits the 40-character
  // buffer.
  if (std::isinf(x)) x = x > 0 ? DBL_MAX : -DBL_MAX;
  if (IsPlainWhole(x)) {
    // Plain digits; an integer this small converts exactly.
    if (x == 0) {
      put("0");
      return text;
    }
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), int64_t(x)).ptr;
    put(std::string_view(digits, size_t(end - digits)));
    return text;
  }
  // 15 significant digits: d.dddddddddddddde±XX (x is finite here).
  constexpr size_t kDecimals = 14;
  char sci[32];
  // For 0.000123 sci is "1.23000000000000e-04": the digits are sci[0] and the 14 after the point,
  // and the exponent starts at index 17.
  std::snprintf(sci, sizeof sci, "%.*e", int(kDecimals), std::fabs(x));
  char digit_chars[1 + kDecimals];
  digit_chars[0] = sci[0];
  std::memcpy(digit_chars + 1, sci + 2, kDecimals);
  const int exponent = std::atoi(sci + 2 + kDecimals + 1);
  size_t count = 1 + kDecimals;
  while (count > 1 && digit_chars[count - 1] == '0') --count;
  const std::string_view digits(digit_chars, count);
  if (x < 0) put("-");
  // 0.00001 gives "1E-05"; 2.5e15 gives "2.5E+15".
  if (exponent >= 15 || exponent < -4) {
    put(digits.substr(0, 1));
    if (count > 1) {
      put(".");
      put(digits.substr(1));
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    put(exp);
  } else if (exponent < 0) {
    // 0.000123 has exponent -4, so three zeros follow the point: ".000123".
    put(".");
    put_zeros(-exponent - 1);
    put(digits);
  } else {
    // 1234.5 has exponent 3 and digits "12345", giving "1234.5"; 123456789012345.6 rounds to 15
    // digits, all of them whole, so no point is written.
    const size_t whole = size_t(exponent) + 1;
    if (count <= whole) {
      put(digits);
      put_zeros(int(whole - count));
    } else {
      put(digits.substr(0, whole));
      put(".");
      put(digits.substr(whole));
    }
  }
  return text;
}
