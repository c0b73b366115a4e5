/*
 * Reads the parts of a task text by finding delimiter characters and slicing the text between
 * them. Slices with computed bounds go through SafeMid, so a misplaced or missing delimiter gives
 * an empty string instead of an out-of-range read. Slot 2 and later, the element slot and the text
 * after the first pair are reached by cutting the text just after a closing delimiter and
 * searching again. ReadExpression finds the operator's position first and measures both sides from
 * the first brackets.
 */
#include "model/task_text.h"

QString SafeMid(const QString& text, qsizetype from, qsizetype count) {
  // A missing delimiter shows up here as a negative count, or as a start past the end.
  if (from < 0 || count <= 0 || from > text.size()) return {};
  return text.mid(from, count);
}

QString Mnemonic(const QString& text) { return text.left(3); }

QString GetOperandText(const QString& text, int n) {
  QString t = text;
  for (int i = 1; i < n; ++i) {
    // Each pass drops everything up to and including the next ']', so slot n becomes the first
    // pair left. With no ']' left, t stays as it is and no slot is found.
    const qsizetype close = t.indexOf(u']');
    if (close >= 0) t = t.mid(close + 1);
  }
  const qsizetype l = t.indexOf(u'[');
  const qsizetype r = t.indexOf(u']');
  if (l < 0 || r < 0) return {};
  // For "MOV[ ab ]": l = 3 and r = 8, so the slice starts at 5 with 8 - 3 - 3 = 2 characters,
  // giving "ab".
  return SafeMid(t, l + 2, r - l - 3);
}

CoordinatePair ReadCoordinatePair(const QString& text) {
  const qsizetype open = text.indexOf(u'(');
  const qsizetype comma = text.indexOf(u',');
  const qsizetype close = text.indexOf(u')');
  CoordinatePair p;
  // For "( 3 , 4 )": open = 0, comma = 4 and close = 8. So x starts at 2 with 1 character ("3"),
  // and y starts at 6 with 1 character ("4").
  if (open >= 0 && comma >= 0) p.x = SafeMid(text, open + 2, comma - open - 3);
  if (comma >= 0 && close >= 0) p.y = SafeMid(text, comma + 2, close - comma - 3);
  return p;
}

QString TextAfterFirstPair(const QString& text) {
  const qsizetype close = text.indexOf(u')');
  return close < 0 ? QString() : text.mid(close + 1);
}

namespace {

// The position of the only operator character outside double quotes, or -1
// when there is none or more than one.
qsizetype SingleOperatorOutsideQuotes(const QString& text, QStringView operators) {
  qsizetype found = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'"')
      quoted = !quoted;
    else if (!quoted && operators.contains(text[i])) {
      if (found >= 0) return -1;
      found = i;
    }
  }
  return found;
}

}  // namespace

Expression ReadExpression(const QString& text, QStringView operators) {
  Expression e;
  const qsizetype open = text.indexOf(u'[');
  const qsizetype close = text.indexOf(u']');
  auto take_sides = [&](qsizetype at) {
    e.found = true;
    e.op = text[at];
    // For "[ a+b ]": at = 3, so left starts at 2 with 1 character ("a"), and right starts at 4
    // with 6 - 3 - 2 = 1 character ("b").
    e.left = open < 0 ? QString() : SafeMid(text, open + 2, at - open - 2);
    e.right = close < 0 ? QString() : SafeMid(text, at + 1, close - at - 2);
  };
  if (const qsizetype at = SingleOperatorOutsideQuotes(text, operators); at >= 0) {
    take_sides(at);
    e.single = true;
    return e;
  }
  // single stays false on this path.
  for (QChar op : operators)
    if (const qsizetype at = text.indexOf(op); at >= 0) take_sides(at);
  return e;
}

QString FixedWording(const QString& text) {
  QString out;
  qsizetype i = 0;
  for (;;) {
    const qsizetype open = text.indexOf(u'[', i);
    const qsizetype close = open < 0 ? -1 : text.indexOf(u']', open);
    // For "x[ a ]y": out gets "x[" and i moves to the ']'. The next search finds no '[', so the
    // result is "x[" + "]y". An unclosed '[' keeps the rest of the text as it is.
    if (close < 0) return out + text.mid(i);
    out += text.mid(i, open - i + 1);
    i = close;
  }
}

Element ReadElementSlot(const QString& text) {
  Element e;
  const qsizetype first_close = text.indexOf(u']');
  if (first_close < 0) return e;
  const QString t = text.mid(first_close + 1);
  const qsizetype open = t.indexOf(u'[');
  const qsizetype paren = t.indexOf(u'(');
  const qsizetype paren_close = t.indexOf(u')');
  // For "[ A ]x[ B(3) ]", t is "x[ B(3) ]". The base starts at 3 with 1 character ("B"). The index
  // between the parentheses keeps no blank and gives "3".
  if (open >= 0 && paren >= 0) e.base = SafeMid(t, open + 2, paren - open - 2);
  if (paren >= 0 && paren_close >= 0) e.index = SafeMid(t, paren + 1, paren_close - paren - 1);
  return e;
}
