// The line wait, pauses, and the time of day, the date and the tick count.
#include <QDateTime>

#include "interpreter/executors.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "interpreter/time_texts.h"

QString TimeText(const QTime& time) { return time.toString(QStringLiteral("HHmmss")); }
QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }
QString TickText(uint32_t tick) { return QString::number(int32_t(tick)); }

void ExecDLY(RunContext& run) {
  double wait = 0;
  if (!ResolveNumber(run, Operand(run, 1), wait)) return;
  run.line_wait = wait;
}

void ExecHLT(RunContext& run) {
  double ms = 0;
  if (!ResolveNumber(run, Operand(run, 1), ms)) return;
  // The pause is not cut short, so the run window may not be closed meanwhile.
  if (run.set_close_enabled) run.set_close_enabled(false);
  WaitMilliseconds(run, ms);
  if (run.set_close_enabled) run.set_close_enabled(true);
}

void ExecTIM(RunContext& run) { SetVariableValue(run, Operand(run, 1), TimeText(QTime::currentTime())); }
void ExecDAY(RunContext& run) { SetVariableValue(run, Operand(run, 1), DateText(QDate::currentDate())); }
void ExecTIC(RunContext& run) { SetVariableValue(run, Operand(run, 1), TickText(run.services.clock.Now())); }
