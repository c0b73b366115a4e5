// The line wait, pauses, and the time of day, the date and the tick count.
#include <QDateTime>

#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/time_texts.h"
#include "interpreter/waits.h"

QString TimeText(const QTime& time) { return time.toString(QStringLiteral("HHmmss")); }
QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }
QString TickText(uint32_t tick) { return QString::number(int32_t(tick)); }

Status ExecDLY(RunContext& run) {
  double wait = 0;
  TRY(ResolveNumber(run, Operand(run, 1), wait));
  run.line_wait = wait;
  return Ok();
}

Status ExecHLT(RunContext& run) {
  double ms = 0;
  TRY(ResolveNumber(run, Operand(run, 1), ms));
  // The pause is not cut short, so the run window may not be closed meanwhile.
  if (run.set_close_enabled) run.set_close_enabled(false);
  WaitMilliseconds(run, ms);
  if (run.set_close_enabled) run.set_close_enabled(true);
  return Ok();
}

Status ExecTIM(RunContext& run) { return SetVariableValue(run, Operand(run, 1), TimeText(QTime::currentTime())); }
Status ExecDAY(RunContext& run) { return SetVariableValue(run, Operand(run, 1), DateText(QDate::currentDate())); }
Status ExecTIC(RunContext& run) { return SetVariableValue(run, Operand(run, 1), TickText(run.services.clock.Now())); }
