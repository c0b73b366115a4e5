#include "interpreter/operands.h"

#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

Status Resolve(RunContext& run, const QString& operand, bool numbers_allowed, bool strings_allowed,
               Resolved& resolved) {
  const QString* text = &operand;
  if (!operand.isEmpty() && operand[0] >= u'a' && operand[0] <= u'z') {
    text = run.variables.Find(operand);
    if (!text) return Error{QStringLiteral("変数が見つかりません")};
  }
  const bool string = IsString(*text);
  if (!numbers_allowed && !string) return Error{QStringLiteral("数値は使えません")};
  if (!strings_allowed && string) return Error{QStringLiteral("文字列は使えません")};
  const double number = string ? 0 : TextToNumber(*text);
  if (std::fabs(number) > kNumberLimit) return Error{QStringLiteral("数値が無量大数を超えました")};
  resolved = Resolved{text, string, number};
  return Ok();
}

Status ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed) {
  Resolved resolved;
  TRY(Resolve(run, text, numbers_allowed, strings_allowed, resolved));
  if (resolved.text != &text) text = *resolved.text;
  return Ok();
}

const QString& Operand(RunContext& run, int n) { return run.readings.Operand(run.slot, run.Text(), n); }

Status ResolveNumber(RunContext& run, const QString& text, double& value) {
  Resolved resolved;
  TRY(Resolve(run, text, true, false, resolved));
  value = resolved.number;
  return Ok();
}

Status ResolveString(RunContext& run, const QString& text, QString& content) {
  Resolved resolved;
  TRY(Resolve(run, text, false, true, resolved));
  content = StringContent(*resolved.text);
  return Ok();
}

Status SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return Ok();
  return Error{QStringLiteral("変数が見つかりません")};
}

Status SetVariableNumber(RunContext& run, const QString& name, double value) {
  if (run.variables.SetValue(name, FormatNumber(value))) return Ok();
  return Error{QStringLiteral("変数が見つかりません")};
}
