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

// A whole number from 0 to 32767, uniform.
QString RandomValue(RunContext& run) {
  return NumberToText(std::uniform_int_distribution<int>(0, 32767)(run.rng));
}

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

void ExecVAR(RunContext& run) {
  run.rng.seed(run.services.clock.Now());
  VariableTable& vars = run.variables;
  if (vars.Count() >= VariableTable::kMaxRows) {
    ReportError(run, QStringLiteral("変数の宣言に失敗しました"));
    return;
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
  vars.Append(name, RandomValue(run));
}

void ExecDIM(RunContext& run) {
  const QString a = Operand(run, 1);
  const Element e = ReadElementSlot(run.Text());
  double index = 0;
  if (!ResolveNumber(run, e.index, index)) return;
  const QString element = e.base + u'(' + NumberToText(index) + u')';
  QString va = a, ve = element;
  if (!ResolveOperand(run, va, true, true)) return;
  // Only a declared element may be exchanged, whatever its base looks like.
  if (!run.variables.VariableExists(element)) {
    ReportError(run, QStringLiteral("変数が見つかりません"));
    return;
  }
  if (!ResolveOperand(run, ve, true, true)) return;
  if (!SetVariableValue(run, a, ve)) return;
  SetVariableValue(run, element, va);
}

void ExecMOV(RunContext& run) {
  const QString target = Operand(run, 1);
  QString source = Operand(run, 2);
  if (!ResolveOperand(run, source, true, true)) return;
  SetVariableValue(run, target, source);
}

void ExecINC(RunContext& run) {
  const QString target = Operand(run, 1);
  double value = 0, amount = 0;
  if (!ResolveNumber(run, target, value) || !ResolveNumber(run, Operand(run, 2), amount)) return;
  SetVariableValue(run, target, NumberToText(value + amount));
}

void ExecSWP(RunContext& run) {
  const QString x = Operand(run, 1), y = Operand(run, 2);
  QString vx = x, vy = y;
  if (!ResolveOperand(run, vx, true, true) || !ResolveOperand(run, vy, true, true)) return;
  if (!SetVariableValue(run, x, vy)) return;
  SetVariableValue(run, y, vx);
}

void ExecCAL(RunContext& run) {
  const QString& text = run.Text();
  const QString operators = choices::CalOperators();
  const Expression e = ReadExpression(text, operators);
  const QString result = Operand(run, 2);
  double a = 0, b = 0;
  if (!ResolveNumber(run, e.left, a) || !ResolveNumber(run, e.right, b)) return;
  if (!e.found) return;  // no operator: nothing to compute
  double value = 0;
  if (!Calculate(e.op, a, b, value)) {
    ReportError(run, QStringLiteral("０で除算しました"));
    return;
  }
  SetVariableValue(run, result, NumberToText(value));
}

void ExecSVC(RunContext& run) {
  const QString name = Operand(run, 1);
  QString v = name;
  if (!ResolveOperand(run, v, true, true)) return;
  if (!IsString(v)) {
    SetVariableValue(run, name, QuoteString(v));
    return;
  }
  const qsizetype n = v.size();
  if (n <= 2) return;  // the empty string stays as it is
  bool whole = IsAsciiDigit(v[1]) || (n >= 4 && v[1] == u'-');
  for (qsizetype i = 2; i < n - 1; ++i) whole = whole && IsAsciiDigit(v[i]);
  if (!whole) {
    ReportError(run, QStringLiteral("数値に変換できない文字列です"));
    return;
  }
  SetVariableValue(run, name, StringContent(v));
}

namespace {

// ABS, NEG and SQR: one numeric variable replaced by a function of itself.
template <typename F>
void TransformVariable(RunContext& run, F f) {
  const QString name = Operand(run, 1);
  double x = 0;
  if (!ResolveNumber(run, name, x)) return;
  SetVariableValue(run, name, NumberToText(f(x)));
}

}  // namespace

void ExecABS(RunContext& run) {
  TransformVariable(run, [](double x) { return std::fabs(x); });
}
void ExecNEG(RunContext& run) {
  TransformVariable(run, [](double x) { return x * -1; });
}
// The root in thousandths: 2 gives 1414.
void ExecSQR(RunContext& run) {
  TransformVariable(run, [](double x) { return std::trunc(std::sqrt(std::fabs(x)) * 1000); });
}

void ExecRND(RunContext& run) { SetVariableValue(run, Operand(run, 1), RandomValue(run)); }
