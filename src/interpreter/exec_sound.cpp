// The beep, looping music and one-shot sound effects.
#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

Status ExecBEP(RunContext& run) {
  run.services.sound.Beep();
  return Ok();
}

// The sound device gets the bytes of the file that was checked, never a path
// to open again.
Status ExecMUS(RunContext& run) {
  TaskFile file;
  TRY(OpenTaskFile(run, Operand(run, 1), platform::FolderAccess::kRead, file));
  run.services.sound.PlayMusic(file.path, ReadAll(file));
  return Ok();
}

Status ExecSND(RunContext& run) {
  TaskFile file;
  TRY(OpenTaskFile(run, Operand(run, 1), platform::FolderAccess::kRead, file));
  // The effect channel takes its path unquoted, so a blank anywhere in it is refused.
  if (file.path.contains(u' ')) return Error{QStringLiteral("パスが不正です\r\n[ ") + file.path + QStringLiteral(" ]")};
  run.services.sound.PlayEffect(file.path, ReadAll(file));
  return Ok();
}
