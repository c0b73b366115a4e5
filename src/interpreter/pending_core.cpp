// Temporary: instructions not built yet. Each is removed from here as its
// group file takes it over; this file goes when it is empty.
#include "interpreter/executors.h"
#include "interpreter/operands.h"

namespace {
// Every routine here only passes the run to NotYet, which hands ReportError one fixed message
// saying the instruction cannot be used yet. None of them reads an operand, moves run.slot or
// touches a variable, so a task that reaches one of them changes nothing but what ReportError
// does.
void NotYet(RunContext& run) { ReportError(run, QStringLiteral("この命令はまだ使えません")); }
}  // namespace

// The routines below differ only in name; each ends in the same single call to NotYet.
void ExecVAR(RunContext& run) { NotYet(run); }
void ExecDIM(RunContext& run) { NotYet(run); }
void ExecINC(RunContext& run) { NotYet(run); }
void ExecSWP(RunContext& run) { NotYet(run); }
void ExecCAL(RunContext& run) { NotYet(run); }
void ExecSVC(RunContext& run) { NotYet(run); }
void ExecABS(RunContext& run) { NotYet(run); }
void ExecNEG(RunContext& run) { NotYet(run); }
void ExecSQR(RunContext& run) { NotYet(run); }
void ExecRND(RunContext& run) { NotYet(run); }
void ExecCMP(RunContext& run) { NotYet(run); }
void ExecCLL(RunContext& run) { NotYet(run); }
void ExecRET(RunContext& run) { NotYet(run); }
void ExecMRG(RunContext& run) { NotYet(run); }
void ExecDLY(RunContext& run) { NotYet(run); }
void ExecHLT(RunContext& run) { NotYet(run); }
void ExecTIM(RunContext& run) { NotYet(run); }
void ExecDAY(RunContext& run) { NotYet(run); }
void ExecTIC(RunContext& run) { NotYet(run); }
void ExecCAT(RunContext& run) { NotYet(run); }
void ExecMID(RunContext& run) { NotYet(run); }
void ExecLEN(RunContext& run) { NotYet(run); }
void ExecINS(RunContext& run) { NotYet(run); }
void ExecDAT(RunContext& run) { NotYet(run); }
void ExecRED(RunContext& run) { NotYet(run); }
void ExecRES(RunContext& run) { NotYet(run); }
void ExecBIN(RunContext& run) { NotYet(run); }
void ExecMSG(RunContext& run) { NotYet(run); }
