#pragma once
#include <QString>
#include <QStringView>
#include <cmath>

// Every run-time value is a text. A text that contains a double quote is a
// string; any other text is a number in decimal.

inline bool IsString(QStringView value) {
  // A plain loop: a string's quote is mostly the first character, and a
  // number's text is a few characters long.
  for (QChar c : value)
    if (c == u'"') return true;
  return false;
}

// A string's characters: its text without the first and the last character
// (the quotes), whatever they are.
inline QString StringContent(const QString& value) {
  return value.size() < 2 ? QString() : value.mid(1, value.size() - 2);
}
inline QString QuoteString(const QString& content) { return u'"' + content + u'"'; }

// The longest leading part that reads as a decimal number (sign, digits,
// point, exponent with E or D); blanks, tabs and line feeds are skipped
// wherever they stand. Anything else reads as 0.
double TextToNumber(QStringView text);
inline double TextToNumber(const QString& text) { return TextToNumber(QStringView(text)); }

// The text of a number, held in place, so that comparing or storing it needs
// no string of its own.
class NumberText {
 public:
  QStringView view() const { return QStringView(chars_, size_); }
  QString ToString() const { return view().toString(); }

 private:
  friend NumberText FormatNumber(double x);
  char16_t chars_[40] = {};  // the longest is "-1.23456789012345E+308"
  qsizetype size_ = 0;
};

// Whole numbers below 10^15 as plain digits; otherwise 15 significant digits,
// in exponent form from 10^15 on and below 10^-4 ("1E+15", "1E-05"), plain
// decimal without a leading zero between ("1.5", ".5", "-.25").
NumberText FormatNumber(double x);
// A whole number below 10^15: its text is plain digits that read back as
// exactly the number, so two such texts are equal exactly when the numbers are.
inline bool IsPlainWhole(double x) { return x == std::trunc(x) && std::fabs(x) < 1e15; }
inline QString NumberToText(double x) { return FormatNumber(x).ToString(); }

// Nearest whole number, halves to the even neighbour.
double RoundHalfEven(double x);

// Operands above this magnitude are refused.
inline constexpr double kNumberLimit = 1e68;
