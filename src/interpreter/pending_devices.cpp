// Temporary: instructions not built yet. Each is removed from here as its
// group file takes it over; this file goes when it is empty.
#include "interpreter/executors.h"
#include "interpreter/operands.h"

namespace {
void NotYet(RunContext& run) { ReportError(run, QStringLiteral("この命令はまだ使えません")); }
}  // namespace

void ExecPOS(RunContext& run) { NotYet(run); }
void ExecCLS(RunContext& run) { NotYet(run); }
void ExecDOT(RunContext& run) { NotYet(run); }
void ExecLIN(RunContext& run) { NotYet(run); }
void ExecARC(RunContext& run) { NotYet(run); }
void ExecPNT(RunContext& run) { NotYet(run); }
void ExecREF(RunContext& run) { NotYet(run); }
void ExecGET(RunContext& run) { NotYet(run); }
void ExecPUT(RunContext& run) { NotYet(run); }
void ExecKEY(RunContext& run) { NotYet(run); }
void ExecJOY(RunContext& run) { NotYet(run); }
void ExecBEP(RunContext& run) { NotYet(run); }
void ExecMUS(RunContext& run) { NotYet(run); }
void ExecSND(RunContext& run) { NotYet(run); }
