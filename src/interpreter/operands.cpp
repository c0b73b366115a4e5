/*
 * Connects the executing task's text to the run's values. The readers forward to run.readings with
 * the current slot and text, so every routine reads parsed slots through one place. Resolve turns
 * an operand into the text it stands for, looking the name up when it starts with a small letter,
 * and then checks the kind and the magnitude. The wrappers copy out what a routine needs, and the
 * two setters store results back, reporting kNoSuchVariable when the table refuses the name.
 */
#include "interpreter/operands.h"

#include <cmath>

#include "interpreter/numbers.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "model/task_text.h"

const QString& Operand(RunContext& run, int n) { return run.readings.Operand(run.slot, run.Text(), n); }

const QString& OperandAfterFirstPair(RunContext& run, int n) {
  return run.readings.OperandAfterFirstPair(run.slot, run.Text(), n);
}

const CoordinatePair& Pair(RunContext& run, int n) { return run.readings.Pair(run.slot, run.Text(), n); }

const Expression& ExpressionOf(RunContext& run, const QString& operators) {
  return run.readings.ExpressionOf(run.slot, run.Text(), operators);
}

const Element& ElementOf(RunContext& run) { return run.readings.ElementOf(run.slot, run.Text()); }

const QString& Wording(RunContext& run) { return run.readings.WordingOf(run.slot, run.Text()); }

int FindNamedTask(RunContext& run, Instruction head, int n) {
  return run.readings.FindNamedTask(run.tasks(), run.slot, run.Text(), head, n);
}

Result<Resolved> Resolve(RunContext& run, const QString& operand, Accepts kinds) {
  const QString* text = &operand;
  // A literal operand resolves to itself: text keeps pointing at the caller's string.
  if (NamesVariable(operand)) {
    text = run.variables.Find(operand);
    if (!text) return Error{kNoSuchVariable};
  }
  const bool string = IsString(*text);
  if (kinds == Accepts::kString && !string) return Error{QStringLiteral("数値は使えません")};
  if (kinds == Accepts::kNumber && string) return Error{QStringLiteral("文字列は使えません")};
  // A string's number is 0, so strings pass the limit check; a value of "1E+69", in a variable or
  // written directly, is refused.
  const double number = string ? 0 : TextToNumber(*text);
  if (std::fabs(number) > kNumberLimit) return Error{QStringLiteral("数値が無量大数を超えました")};
  return Resolved{text, string, number};
}

Status ResolveOperand(RunContext& run, QString& text, Accepts kinds) {
  const Result<Resolved> resolved = Resolve(run, text, kinds);
  TRY(resolved);
  // Equal pointers mean a literal, which needs no copy; a variable's value is copied before any
  // later change can move it.
  if (resolved->text != &text) text = *resolved->text;
  return Ok();
}

Status ResolveNumber(RunContext& run, const QString& text, double& value) {
  const Result<Resolved> resolved = Resolve(run, text, Accepts::kNumber);
  TRY(resolved);
  value = resolved->number;
  return Ok();
}

Status ResolveNumbers(RunContext& run, std::initializer_list<NumberOperand> operands) {
  for (const NumberOperand& operand : operands) TRY(ResolveNumber(run, operand.text, operand.value));
  return Ok();
}

Status ResolveString(RunContext& run, const QString& text, QString& content) {
  const Result<Resolved> resolved = Resolve(run, text, Accepts::kString);
  TRY(resolved);
  // StringContent drops the first and last characters, the quotes.
  content = StringContent(*resolved->text);
  return Ok();
}

Status SetVariableValue(RunContext& run, const QString& name, const QString& value) {
  if (run.variables.SetValue(name, value)) return Ok();
  return Error{kNoSuchVariable};
}

Status SetVariableNumber(RunContext& run, const QString& name, double value) {
  // The stored text is FormatNumber's, so 2.0 is stored as "2".
  if (run.variables.SetValue(name, FormatNumber(value))) return Ok();
  return Error{kNoSuchVariable};
}
