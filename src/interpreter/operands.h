#pragma once
#include <QString>
#include <initializer_list>
#include <optional>

#include "model/instruction.h"
#include "model/result.h"
#include "model/task_text.h"

struct RunContext;

// Every routine and resolver returns its run-time error as a value; only the
// run loop shows it (a box titled "実行時エラー") and ends the run.

// The reasons that more than one routine gives.
inline const QString kNoSuchVariable = QStringLiteral("変数が見つかりません");

// What the executing task says, read once per task text (TaskReadings):
// every routine reads its task through these. What they give stays valid
// while the task's text stays the same.

// Operand slot n (1 to 3).
const QString& Operand(RunContext& run, int n);
// Operand slot n of the text after the first ")" (a line task's slots).
const QString& OperandAfterFirstPair(RunContext& run, int n);
// Coordinate pair n: 1 the first, 2 the one after the first ")".
const CoordinatePair& Pair(RunContext& run, int n);
// The expression slot, its operator one of `operators`.
const Expression& ExpressionOf(RunContext& run, const QString& operators);
// The element slot "base(index)" of an exchange.
const Element& ElementOf(RunContext& run);
// The template's own wording, every slot's content dropped.
const QString& Wording(RunContext& run);
// The lowest slot holding the first template of `head` with operand slot n
// of the executing task in its slot, or -1.
int FindNamedTask(RunContext& run, Instruction head, int n);

// The kinds of value an operand may have.
enum class Accepts {
  kNumber,          // a string is refused: "文字列は使えません"
  kString,          // a number is refused: "数値は使えません"
  kNumberOrString,  // either
};

// What an operand stands for, found without copying: the operand itself or
// a variable's value (valid until a variable changes), whether it is a
// string, and a number's value.
struct Resolved {
  const QString* text = nullptr;
  bool string = false;
  double number = 0;
};
// Whether an operand names a variable rather than giving a number or a
// string: it starts with a small letter a to z.
inline bool NamesVariable(const QString& operand) {
  return !operand.isEmpty() && operand[0] >= u'a' && operand[0] <= u'z';
}

// Looks a variable name up, then checks the kind and size.
Result<Resolved> Resolve(RunContext& run, const QString& operand, Accepts kinds);

// Replaces a variable name by its value, then checks the kind and size.
Status ResolveOperand(RunContext& run, QString& text, Accepts kinds);

// Resolves an operand that must be a number and gives its value.
Status ResolveNumber(RunContext& run, const QString& text, double& value);
// Resolves each operand as a number, in order, stopping at the first failure.
struct NumberOperand {
  const QString& text;
  double& value;
};
Status ResolveNumbers(RunContext& run, std::initializer_list<NumberOperand> operands);
// Resolves an operand that must be a string and gives its characters
// between the quotes.
Status ResolveString(RunContext& run, const QString& text, QString& content);

// Stores into a declared variable; reports "変数が見つかりません" otherwise.
Status SetVariableValue(RunContext& run, const QString& name, const QString& value);
// The same with a number, stored as its text.
Status SetVariableNumber(RunContext& run, const QString& name, double value);
