#include "interpreter/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Skipped(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }
bool Digit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

double TextToNumber(const QString& text) {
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
  for (skip(); i < n && Digit(text[i]); skip()) s += char(text[i++].unicode()), any_digit = true;
  if (i < n && text[i] == u'.') {
    s += '.';
    ++i;
    for (skip(); i < n && Digit(text[i]); skip()) s += char(text[i++].unicode()), any_digit = true;
  }
  if (!any_digit) return 0;
  if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
    std::string exp = "e";
    qsizetype j = i + 1;
    while (j < n && Skipped(text[j])) ++j;
    if (j < n && (text[j] == u'+' || text[j] == u'-')) exp += char(text[j++].unicode());
    bool exp_digit = false;
    for (; j < n && (Digit(text[j]) || Skipped(text[j])); ++j)
      if (Digit(text[j])) exp += char(text[j].unicode()), exp_digit = true;
    if (exp_digit) s += exp;
  }
  return std::strtod(s.c_str(), nullptr);
}

double RoundHalfEven(double x) { return std::nearbyint(x); }

QString NumberToText(double x) {
  if (std::isnan(x)) return QStringLiteral("0");
  if (std::isinf(x)) x = x > 0 ? DBL_MAX : -DBL_MAX;
  if (x == std::trunc(x) && std::fabs(x) < 1e15) {
    if (x == 0) return QStringLiteral("0");
    return QString::number(x, 'f', 0);
  }
  // 15 significant digits: d.dddddddddddddde±XX
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", std::fabs(x));
  const std::string sci = buf;
  const size_t e = sci.find('e');
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  int exponent = std::atoi(sci.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = x < 0 ? "-" : "";
  if (exponent >= 15 || exponent < -4) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
  } else if (exponent < 0) {
    out += "." + std::string(size_t(-exponent - 1), '0') + digits;
  } else {
    const size_t whole = size_t(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return QString::fromLatin1(out.c_str());
}
