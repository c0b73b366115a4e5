// The beep, looping music and one-shot sound effects.
#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

void ExecBEP(RunContext& run) { run.services.sound.Beep(); }

void ExecMUS(RunContext& run) {
  if (const auto path = ExistingFolderFile(run, GetOperandText(run.Text(), 1))) run.services.sound.PlayMusic(*path);
}

void ExecSND(RunContext& run) {
  const auto path = ExistingFolderFile(run, GetOperandText(run.Text(), 1));
  if (!path) return;
  // The effect channel takes its path unquoted, so a blank anywhere in it is refused.
  if (path->contains(u' ')) {
    ReportError(run, QStringLiteral("パスが不正です\r\n[ ") + *path + QStringLiteral(" ]"));
    return;
  }
  run.services.sound.PlayEffect(*path);
}
