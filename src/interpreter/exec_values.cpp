// Declaring, assigning, exchanging, computing and converting variable values.
#include <cmath>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

// A whole number from 0 to 32767, uniform: the top 15 bits of a draw.
double RandomNumber(RunContext& run) { return double(run.rng() >> 49); }

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Applies one arithmetic operator; false for a division by zero.
bool Calculate(QChar op, double a, double b, double& result) {
  switch (op.unicode()) {
    case u'＋': result = a + b; return true;
    case u'－': result = a - b; return true;
    case u'×': result = a * b; return true;
    case u'÷':
      if (b == 0) return false;
      result = std::trunc(a / b);
      return true;
    default: {  // ％: on whole numbers, the remainder takes the sign of a
      const double whole_a = RoundHalfEven(a), whole_b = RoundHalfEven(b);
      if (whole_b == 0) return false;
      // fmod is exact on whole doubles, so values beyond 32 bits give the
      // true remainder instead of an overflow.
      result = std::fmod(whole_a, whole_b) + 0.0;
      return true;
    }
  }
}

}  // namespace

Status ExecVAR(RunContext& run) {
  run.rng.seed(run.services.clock.Now());
  VariableTable& vars = run.variables;
  if (vars.Count() >= VariableTable::kMaxRows) {
    return Error{QStringLiteral("変数の宣言に失敗しました")};
  }
  QString name = Operand(run, 1);
  // Declaring a name again makes the next element of its array: a(1), a(2) ...
  if (vars.VariableExists(name)) {
    const QString first = name + QStringLiteral("(1)");
    if (!vars.VariableExists(first)) {
      name = first;
    } else {
      const QString last = vars.LastNameStartingWith(name + u'(');
      const QString index = SafeMid(last, last.indexOf(u'(') + 1, last.size() - last.indexOf(u'(') - 2);
      name += u'(' + NumberToText(TextToNumber(index) + 1) + u')';
    }
  }
  vars.Append(name, NumberToText(RandomNumber(run)));
  return Ok();
}

Status ExecDIM(RunContext& run) {
  const QString a = Operand(run, 1);
  const Element& e = ElementOf(run);
  double index = 0;
  TRY(ResolveNumber(run, e.index, index));
  const QString element = e.base + u'(' + NumberToText(index) + u')';
  QString va = a, ve = element;
  TRY(ResolveOperand(run, va, Accepts::kNumberOrString));
  // Only a declared element may be exchanged, whatever its base looks like.
  if (!run.variables.VariableExists(element)) return Error{kNoSuchVariable};
  TRY(ResolveOperand(run, ve, Accepts::kNumberOrString));
  TRY(SetVariableValue(run, a, ve));
  return SetVariableValue(run, element, va);
}

Status ExecMOV(RunContext& run) {
  const QString target = Operand(run, 1);
  QString source = Operand(run, 2);
  TRY(ResolveOperand(run, source, Accepts::kNumberOrString));
  return SetVariableValue(run, target, source);
}

Status ExecINC(RunContext& run) {
  const QString& target = Operand(run, 1);
  double value = 0, amount = 0;
  TRY(ResolveNumber(run, target, value));
  TRY(ResolveNumber(run, Operand(run, 2), amount));
  return SetVariableNumber(run, target, value + amount);
}

Status ExecSWP(RunContext& run) {
  const QString x = Operand(run, 1), y = Operand(run, 2);
  QString vx = x, vy = y;
  TRY(ResolveOperand(run, vx, Accepts::kNumberOrString));
  TRY(ResolveOperand(run, vy, Accepts::kNumberOrString));
  TRY(SetVariableValue(run, x, vy));
  return SetVariableValue(run, y, vx);
}

Status ExecCAL(RunContext& run) {
  const Expression& e = ExpressionOf(run, choices::CalOperators());
  const QString& result = Operand(run, 2);
  double a = 0, b = 0;
  TRY(ResolveNumber(run, e.left, a));
  TRY(ResolveNumber(run, e.right, b));
  if (!e.found) return Ok();  // no operator: nothing to compute
  double value = 0;
  if (!Calculate(e.op, a, b, value)) return Error{QStringLiteral("０で除算しました")};
  return SetVariableNumber(run, result, value);
}

Status ExecSVC(RunContext& run) {
  const QString name = Operand(run, 1);
  QString v = name;
  TRY(ResolveOperand(run, v, Accepts::kNumberOrString));
  if (!IsString(v)) return SetVariableValue(run, name, QuoteString(v));
  const qsizetype n = v.size();
  if (n <= 2) return Ok();  // the empty string stays as it is
  bool whole = IsAsciiDigit(v[1]) || (n >= 4 && v[1] == u'-');
  for (qsizetype i = 2; i < n - 1; ++i) whole = whole && IsAsciiDigit(v[i]);
  if (!whole) {
    return Error{QStringLiteral("数値に変換できない文字列です")};
  }
  return SetVariableValue(run, name, StringContent(v));
}

namespace {

// ABS, NEG and SQR: one numeric variable replaced by a function of itself.
template <typename F>
Status TransformVariable(RunContext& run, F f) {
  const QString& name = Operand(run, 1);
  double x = 0;
  TRY(ResolveNumber(run, name, x));
  return SetVariableNumber(run, name, f(x));
}

}  // namespace

Status ExecABS(RunContext& run) {
  return TransformVariable(run, [](double x) { return std::fabs(x); });
}
Status ExecNEG(RunContext& run) {
  return TransformVariable(run, [](double x) { return x * -1; });
}
// The root in thousandths: 2 gives 1414.
Status ExecSQR(RunContext& run) {
  return TransformVariable(run, [](double x) { return std::trunc(std::sqrt(std::fabs(x)) * 1000); });
}

Status ExecRND(RunContext& run) { return SetVariableNumber(run, Operand(run, 1), RandomNumber(run)); }
