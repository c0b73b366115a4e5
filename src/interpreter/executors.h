#pragma once
#include <QString>

struct RunContext;

// One routine per mnemonic. Each reads its task's text at run.slot, may
// clear run.running (with a box for a run-time error), and may move
// run.slot (jumps, calls, returns, chaining).
using Executor = void (*)(RunContext&);

// The routine of a mnemonic, or nullptr: such a task is only highlighted,
// waited on and left through its link.
Executor FindExecutor(const QString& mnemonic);

// Start task, joint and the tasks that do nothing.
void ExecRUN(RunContext&);
void ExecJIN(RunContext&);
void ExecNOP(RunContext&);
void ExecLBL(RunContext&);
void ExecFUN(RunContext&);
void ExecEND(RunContext&);
// Variables and values.
void ExecVAR(RunContext&);
void ExecDIM(RunContext&);
void ExecMOV(RunContext&);
void ExecINC(RunContext&);
void ExecSWP(RunContext&);
void ExecCAL(RunContext&);
void ExecSVC(RunContext&);
void ExecABS(RunContext&);
void ExecNEG(RunContext&);
void ExecSQR(RunContext&);
void ExecRND(RunContext&);
// Control flow and chaining.
void ExecCMP(RunContext&);
void ExecCLL(RunContext&);
void ExecRET(RunContext&);
void ExecMRG(RunContext&);
// Time.
void ExecDLY(RunContext&);
void ExecHLT(RunContext&);
void ExecTIM(RunContext&);
void ExecDAY(RunContext&);
void ExecTIC(RunContext&);
// Strings.
void ExecCAT(RunContext&);
void ExecMID(RunContext&);
void ExecLEN(RunContext&);
void ExecINS(RunContext&);
// Data store, byte files, message box.
void ExecDAT(RunContext&);
void ExecRED(RunContext&);
void ExecRES(RunContext&);
void ExecBIN(RunContext&);
void ExecMSG(RunContext&);
// Screen and images.
void ExecPOS(RunContext&);
void ExecCLS(RunContext&);
void ExecDOT(RunContext&);
void ExecLIN(RunContext&);
void ExecARC(RunContext&);
void ExecPNT(RunContext&);
void ExecREF(RunContext&);
void ExecGET(RunContext&);
void ExecPUT(RunContext&);
// Input and sound.
void ExecKEY(RunContext&);
void ExecJOY(RunContext&);
void ExecBEP(RunContext&);
void ExecMUS(RunContext&);
void ExecSND(RunContext&);
