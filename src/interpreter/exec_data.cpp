// The data store: DAT appends, RED reads in order from the data line, RES
// moves the data line.
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"

Status ExecDAT(RunContext& run) {
  if (run.data.Count() >= DataStore::kMaxRows) {
    return Error{QStringLiteral("データの登録に失敗しました")};
  }
  QString value = Operand(run, 1);
  TRY(ResolveOperand(run, value, Accepts::kNumberOrString));
  run.data.Append(value);
  return Ok();
}

Status ExecRED(RunContext& run) {
  const double line = TextToNumber(run.data_line);
  // RES takes its row as written, so the line may be 0, negative or fractional.
  const double row = RoundHalfEven(line);
  if (line > run.data.Count() || row < 1) {
    return Error{QStringLiteral("データがありません")};
  }
  const Status stored = SetVariableValue(run, Operand(run, 1), run.data.Value(int(row) - 1));
  run.data_line = NumberToText(line + 1);  // moves on even when the store failed
  return stored;
}

Status ExecRES(RunContext& run) {
  run.data_line = Operand(run, 1);
  return Ok();
}
