#pragma once
#include <QString>
#include <QStringView>

// Reading rules of task texts. Operands stand between "[ " and " ]"; the
// one character next to each bracket is the template's blank and is
// dropped. A text that lacks a delimiter (only a hand-edited file can hold
// one) reads as an empty text, never out of range.

// The first three characters.
QString Mnemonic(const QString& text);

// Operand slot n, 1-based, in order of appearance.
QString GetOperandText(const QString& text, int n);

// The coordinate pair "( x , y )" before the slots.
struct CoordinatePair {
  QString x, y;
};
CoordinatePair ReadCoordinatePair(const QString& text);

// The text after the first ")": where the second pair and the slots of a
// line task are read from.
QString TextAfterFirstPair(const QString& text);

// The expression slot of a calculation or comparison. When exactly one
// operator character of `operators` stands outside double quotes, the sides
// are taken around it and it is the expression's operator (`single`), so a
// string may hold operator characters. Otherwise (only a hand-edited text)
// for each operator that occurs anywhere in the text, in that order, the
// sides are taken around its first occurrence and the last one found
// supplies both sides and `op`. `found` is false when none occurs.
struct Expression {
  QString left, right;
  QChar op;
  bool found = false;
  bool single = false;
};
Expression ReadExpression(const QString& text, QStringView operators);

// The text with every slot's content dropped ("[ a ]" becomes "[]"): the
// template's own wording, where words that choose a form are looked for, so
// that a name or a string in a slot never changes what a task does.
QString FixedWording(const QString& text);

// The element slot "base(index)" of slot 2 of an array exchange.
struct Element {
  QString base, index;
};
Element ReadElementSlot(const QString& text);

// Characters of `text` from 0-based `from`, `count` of them; empty when the
// range does not fit (what a missing delimiter produces).
QString SafeMid(const QString& text, qsizetype from, qsizetype count);
