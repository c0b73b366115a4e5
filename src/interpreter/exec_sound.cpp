// The beep, looping music and one-shot sound effects.
#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "model/task_text.h"

void ExecBEP(RunContext& run) { run.services.sound.Beep(); }

// The sound device gets the bytes of the file that was checked, never a path
// to open again.
void ExecMUS(RunContext& run) {
  auto file = OpenTaskFile(run, GetOperandText(run.Text(), 1), platform::FolderAccess::kRead);
  if (file) run.services.sound.PlayMusic(file->path, ReadAll(*file));
}

void ExecSND(RunContext& run) {
  auto file = OpenTaskFile(run, GetOperandText(run.Text(), 1), platform::FolderAccess::kRead);
  if (!file) return;
  // The effect channel takes its path unquoted, so a blank anywhere in it is refused.
  if (file->path.contains(u' ')) {
    ReportError(run, QStringLiteral("パスが不正です\r\n[ ") + file->path + QStringLiteral(" ]"));
    return;
  }
  run.services.sound.PlayEffect(file->path, ReadAll(*file));
}
