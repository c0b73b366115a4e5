// Temporary: instructions not built yet. Each is removed from here as its
// group file takes it over; this file goes when it is empty.
#include "interpreter/executors.h"
#include "interpreter/operands.h"

namespace {
void NotYet(RunContext& run) { ReportError(run, QStringLiteral("この命令はまだ使えません")); }
}  // namespace

void ExecKEY(RunContext& run) { NotYet(run); }
void ExecJOY(RunContext& run) { NotYet(run); }
void ExecBEP(RunContext& run) { NotYet(run); }
void ExecMUS(RunContext& run) { NotYet(run); }
void ExecSND(RunContext& run) { NotYet(run); }
