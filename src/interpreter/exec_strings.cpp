// Appending to, taking from, measuring and searching strings.
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"

namespace {
constexpr qsizetype kLongestString = 512;
}  // namespace

void ExecCAT(RunContext& run) {
  const QString name = Operand(run, 1);
  QString head, tail;
  if (!ResolveString(run, name, head) || !ResolveString(run, Operand(run, 2), tail)) return;
  SetVariableValue(run, name, QuoteString((head + tail).left(kLongestString)));
}

void ExecMID(RunContext& run) {
  QString s;
  double p = 0;
  if (!ResolveString(run, Operand(run, 1), s) || !ResolveNumber(run, Operand(run, 2), p)) return;
  if (p > double(s.size())) {
    ReportError(run, QStringLiteral("文字列の長さが不足しています"));
    return;
  }
  // A position up to 0.5 would round to 0: it is refused like 0 itself.
  const double position = RoundHalfEven(p);
  if (p <= 0 || position < 1) {
    ReportError(run, QStringLiteral("参照指定が不正です"));
    return;
  }
  SetVariableValue(run, Operand(run, 3), QuoteString(s.mid(qsizetype(position) - 1, 1)));
}

void ExecLEN(RunContext& run) {
  QString s;
  if (!ResolveString(run, Operand(run, 1), s)) return;
  SetVariableValue(run, Operand(run, 2), NumberToText(double(s.size())));
}

void ExecINS(RunContext& run) {
  QString haystack, needle;
  if (!ResolveString(run, Operand(run, 1), haystack) || !ResolveString(run, Operand(run, 2), needle)) return;
  // indexOf finds an empty needle at the start, so it is at position 1.
  SetVariableValue(run, Operand(run, 3), NumberToText(double(haystack.indexOf(needle) + 1)));
}
