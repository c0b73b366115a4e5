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
  const QString& name = Operand(run, 1);
  const Result<QByteArray> wave = run.services.folder.Read(name, kMaxSoundFileBytes);
  TRY(wave);
  run.services.sound.PlayMusic(run.services.folder.PathOf(name), *wave);
  return Ok();
}

Status ExecSND(RunContext& run) {
  const QString& name = Operand(run, 1);
  const QString path = run.services.folder.PathOf(name);
  TRY(run.services.folder.Size(name));
  // The effect channel takes its path unquoted, so a blank anywhere in it is refused.
  if (path.contains(u' ')) return Error{QStringLiteral("パスが不正です\r\n[ ") + path + QStringLiteral(" ]")};
  const Result<QByteArray> wave = run.services.folder.Read(name, kMaxSoundFileBytes);
  TRY(wave);
  run.services.sound.PlayEffect(path, *wave);
  return Ok();
}
