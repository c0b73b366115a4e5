#include <array>
#include <utility>

#include "interpreter/executors.h"

namespace {

struct Entry {
  const char16_t* mnemonic;
  Executor run;
};

// The 49 mnemonics the loop knows, in the order it compares them.
constexpr std::array<Entry, 49> kDispatch{{
    {u"RUN", ExecRUN}, {u"JIN", ExecJIN}, {u"NOP", ExecNOP}, {u"DLY", ExecDLY}, {u"VAR", ExecVAR},
    {u"MOV", ExecMOV}, {u"INC", ExecINC}, {u"SWP", ExecSWP}, {u"CAL", ExecCAL}, {u"SVC", ExecSVC},
    {u"DIM", ExecDIM}, {u"LBL", ExecLBL}, {u"FUN", ExecFUN}, {u"CMP", ExecCMP}, {u"CLL", ExecCLL},
    {u"RET", ExecRET}, {u"END", ExecEND}, {u"MRG", ExecMRG}, {u"HLT", ExecHLT}, {u"TIM", ExecTIM},
    {u"DAY", ExecDAY}, {u"TIC", ExecTIC}, {u"ABS", ExecABS}, {u"NEG", ExecNEG}, {u"SQR", ExecSQR},
    {u"RND", ExecRND}, {u"CAT", ExecCAT}, {u"MID", ExecMID}, {u"LEN", ExecLEN}, {u"INS", ExecINS},
    {u"DAT", ExecDAT}, {u"RED", ExecRED}, {u"RES", ExecRES}, {u"BIN", ExecBIN}, {u"MSG", ExecMSG},
    {u"POS", ExecPOS}, {u"CLS", ExecCLS}, {u"DOT", ExecDOT}, {u"LIN", ExecLIN}, {u"ARC", ExecARC},
    {u"PNT", ExecPNT}, {u"REF", ExecREF}, {u"GET", ExecGET}, {u"PUT", ExecPUT}, {u"KEY", ExecKEY},
    {u"JOY", ExecJOY}, {u"BEP", ExecBEP}, {u"MUS", ExecMUS}, {u"SND", ExecSND},
}};

}  // namespace

Executor FindExecutor(const QString& mnemonic) {
  if (mnemonic.size() != 3) return nullptr;
  for (const Entry& e : kDispatch)
    if (mnemonic == QStringView(e.mnemonic)) return e.run;
  return nullptr;
}
