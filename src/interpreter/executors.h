#pragma once
#include <QString>

#include "model/instruction.h"
#include "model/result.h"

struct RunContext;

// One routine per mnemonic, for the task at run.slot. Each reads its
// operands through the readings of operands.h and returns a run-time error
// as a failed Status, which the run loop shows in a box before it ends the
// run. A routine may end the run itself by clearing run.running (END, the
// joint) and may move run.slot (jumps, calls, returns, chaining).
using Executor = Status (*)(RunContext&);

// The routine of an instruction.
Executor ExecutorFor(Instruction id);
// The routine of a three-character mnemonic, or nullptr when it names no
// instruction. The run loop has no routine for such a task: it is only
// highlighted, waited on and left through its link.
Executor FindExecutor(const QString& mnemonic);

// Start task, joint and the tasks that do nothing.
Status ExecRUN(RunContext&);
Status ExecJIN(RunContext&);
Status ExecNOP(RunContext&);
Status ExecLBL(RunContext&);
Status ExecFUN(RunContext&);
Status ExecEND(RunContext&);
// Variables and values.
Status ExecVAR(RunContext&);
Status ExecDIM(RunContext&);
Status ExecMOV(RunContext&);
Status ExecINC(RunContext&);
Status ExecSWP(RunContext&);
Status ExecCAL(RunContext&);
Status ExecSVC(RunContext&);
Status ExecABS(RunContext&);
Status ExecNEG(RunContext&);
Status ExecSQR(RunContext&);
Status ExecRND(RunContext&);
// Control flow and chaining.
Status ExecCMP(RunContext&);
Status ExecCLL(RunContext&);
Status ExecRET(RunContext&);
Status ExecMRG(RunContext&);
// Time.
Status ExecDLY(RunContext&);
Status ExecHLT(RunContext&);
Status ExecTIM(RunContext&);
Status ExecDAY(RunContext&);
Status ExecTIC(RunContext&);
// Strings.
Status ExecCAT(RunContext&);
Status ExecMID(RunContext&);
Status ExecLEN(RunContext&);
Status ExecINS(RunContext&);
// Data store, byte files, message box.
Status ExecDAT(RunContext&);
Status ExecRED(RunContext&);
Status ExecRES(RunContext&);
Status ExecBIN(RunContext&);
Status ExecMSG(RunContext&);
// Screen and images.
Status ExecPOS(RunContext&);
Status ExecCLS(RunContext&);
Status ExecDOT(RunContext&);
Status ExecLIN(RunContext&);
Status ExecARC(RunContext&);
Status ExecPNT(RunContext&);
Status ExecREF(RunContext&);
Status ExecGET(RunContext&);
Status ExecPUT(RunContext&);
// Input and sound.
Status ExecKEY(RunContext&);
Status ExecJOY(RunContext&);
Status ExecBEP(RunContext&);
Status ExecMUS(RunContext&);
Status ExecSND(RunContext&);
