/*
 * Maps each instruction to its executor routine through a table indexed by the enum's position.
 * Compile-time checks ensure the table has exactly one row per instruction, in enum order.
 * FindExecutor looks up a routine from its three-letter mnemonic.
 */
#include <iterator>

#include "interpreter/executors.h"

namespace {

struct Entry {
  Instruction id;
  Executor run;
};

using I = Instruction;

// One routine per instruction, in the order of the enum.
constexpr Entry kExecutors[] = {
    {I::RUN, ExecRUN}, {I::JIN, ExecJIN}, {I::NOP, ExecNOP}, {I::DLY, ExecDLY}, {I::VAR, ExecVAR}, {I::MOV, ExecMOV},
    {I::INC, ExecINC}, {I::SWP, ExecSWP}, {I::CAL, ExecCAL}, {I::SVC, ExecSVC}, {I::DIM, ExecDIM}, {I::LBL, ExecLBL},
    {I::CMP, ExecCMP}, {I::FUN, ExecFUN}, {I::CLL, ExecCLL}, {I::RET, ExecRET}, {I::END, ExecEND}, {I::MRG, ExecMRG},
    {I::HLT, ExecHLT}, {I::TIM, ExecTIM}, {I::DAY, ExecDAY}, {I::TIC, ExecTIC}, {I::ABS, ExecABS}, {I::NEG, ExecNEG},
    {I::SQR, ExecSQR}, {I::RND, ExecRND}, {I::CAT, ExecCAT}, {I::MID, ExecMID}, {I::LEN, ExecLEN}, {I::INS, ExecINS},
    {I::DAT, ExecDAT}, {I::RED, ExecRED}, {I::RES, ExecRES}, {I::BIN, ExecBIN}, {I::MSG, ExecMSG}, {I::POS, ExecPOS},
    {I::CLS, ExecCLS}, {I::DOT, ExecDOT}, {I::LIN, ExecLIN}, {I::ARC, ExecARC}, {I::PNT, ExecPNT}, {I::REF, ExecREF},
    {I::GET, ExecGET}, {I::PUT, ExecPUT}, {I::KEY, ExecKEY}, {I::JOY, ExecJOY}, {I::BEP, ExecBEP}, {I::MUS, ExecMUS},
    {I::SND, ExecSND},
};
// A missing or extra row fails the build, so a new instruction needs a row here.
static_assert(std::size(kExecutors) == kInstructionCount, "one executor per instruction");
// Rows out of order would make ExecutorFor return another instruction's routine, because it
// indexes the table by Index(id) alone.
constexpr bool InEnumOrder() {
  for (int i = 0; i < kInstructionCount; ++i)
    if (Index(kExecutors[i].id) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "executors in the order of the enum");

}  // namespace

Executor ExecutorFor(Instruction id) { return kExecutors[Index(id)].run; }

Executor FindExecutor(const QString& mnemonic) {
  // A mnemonic that is not exactly three characters returns null without being parsed; an unknown
  // three-letter one also yields null.
  if (mnemonic.size() != 3) return nullptr;
  const auto id = ParseMnemonic(mnemonic);
  return id ? ExecutorFor(*id) : nullptr;
}
