#pragma once
#include <QString>
#include <optional>

#include "model/result.h"

struct RunContext;

// Every routine and resolver returns its run-time error as a value; only the
// run loop shows it (a box titled "実行時エラー") and ends the run.

// What an operand stands for, found without copying: the operand itself or
// a variable's value (valid until a variable changes), whether it is a
// string, and a number's value.
struct Resolved {
  const QString* text = nullptr;
  bool string = false;
  double number = 0;
};
// Looks a variable name up, then checks the kind and size.
Status Resolve(RunContext& run, const QString& operand, bool numbers_allowed, bool strings_allowed, Resolved& resolved);

// Replaces a variable name by its value, then checks the kind and size.
Status ResolveOperand(RunContext& run, QString& text, bool numbers_allowed, bool strings_allowed);

// Operand slot n (1 to 3) of the executing task, read once per task text.
const QString& Operand(RunContext& run, int n);

// Resolves an operand that must be a number and gives its value.
Status ResolveNumber(RunContext& run, const QString& text, double& value);
// Resolves an operand that must be a string and gives its characters
// between the quotes.
Status ResolveString(RunContext& run, const QString& text, QString& content);

// Stores into a declared variable; reports "変数が見つかりません" otherwise.
Status SetVariableValue(RunContext& run, const QString& name, const QString& value);
// The same with a number, stored as its text.
Status SetVariableNumber(RunContext& run, const QString& name, double value);
