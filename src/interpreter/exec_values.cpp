// Assigning, exchanging, computing and converting variable values.
#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

void ExecMOV(RunContext& run) {
  const QString target = GetOperandText(run.Text(), 1);
  QString source = GetOperandText(run.Text(), 2);
  if (!ResolveOperand(run, source, true, true)) return;
  SetVariableValue(run, target, source);
}
