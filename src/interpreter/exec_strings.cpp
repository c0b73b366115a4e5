// Appending to, taking from, measuring and searching strings.
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"

namespace {
constexpr qsizetype kLongestString = 512;
}  // namespace

Status ExecCAT(RunContext& run) {
  const QString& name = Operand(run, 1);
  QString head, tail;
  TRY(ResolveString(run, name, head));
  TRY(ResolveString(run, Operand(run, 2), tail));
  return SetVariableValue(run, name, QuoteString((head + tail).left(kLongestString)));
}

Status ExecMID(RunContext& run) {
  QString s;
  double p = 0;
  TRY(ResolveString(run, Operand(run, 1), s));
  TRY(ResolveNumber(run, Operand(run, 2), p));
  if (p > double(s.size())) {
    return Error{QStringLiteral("文字列の長さが不足しています")};
  }
  // A position up to 0.5 would round to 0: it is refused like 0 itself.
  const double position = RoundHalfEven(p);
  if (p <= 0 || position < 1) {
    return Error{QStringLiteral("参照指定が不正です")};
  }
  return SetVariableValue(run, Operand(run, 3), QuoteString(s.mid(qsizetype(position) - 1, 1)));
}

Status ExecLEN(RunContext& run) {
  QString s;
  TRY(ResolveString(run, Operand(run, 1), s));
  return SetVariableNumber(run, Operand(run, 2), double(s.size()));
}

Status ExecINS(RunContext& run) {
  QString haystack, needle;
  TRY(ResolveString(run, Operand(run, 1), haystack));
  TRY(ResolveString(run, Operand(run, 2), needle));
  // indexOf finds an empty needle at the start, so it is at position 1.
  return SetVariableNumber(run, Operand(run, 3), double(haystack.indexOf(needle) + 1));
}
