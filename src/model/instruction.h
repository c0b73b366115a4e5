#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The one list of instructions: the start task, the joint, and the 47
// instructions of the palette in palette order. Every table about
// instructions (catalogue, dialogs, executors, help) is an array indexed by
// it, with a static_assert on its size, so a missing row does not compile.
// One line per palette button.
// clang-format off
enum class Instruction : uint8_t {
  RUN, JIN,
  NOP, DLY,
  VAR, MOV, INC, SWP, CAL, SVC, DIM,
  LBL, CMP, FUN, CLL, RET, END, MRG,
  HLT, TIM, DAY, TIC,
  ABS, NEG, SQR, RND,
  CAT, MID, LEN, INS,
  DAT, RED, RES, BIN,
  MSG, POS,
  CLS, DOT, LIN, ARC, PNT, REF,
  GET, PUT,
  KEY, JOY,
  BEP, MUS, SND,
};
// clang-format on

inline constexpr int kInstructionCount = 49;
// The instructions of the palette: all but the start task and the joint.
inline constexpr int kFirstPaletteInstruction = int(Instruction::NOP);
inline constexpr int kPaletteInstructionCount = kInstructionCount - kFirstPaletteInstruction;

constexpr int Index(Instruction id) { return int(id); }

// The mnemonics, in the order of the enum.
inline constexpr std::array<std::u16string_view, kInstructionCount> kMnemonics{
    u"RUN", u"JIN", u"NOP", u"DLY", u"VAR", u"MOV", u"INC", u"SWP", u"CAL", u"SVC", u"DIM", u"LBL", u"CMP",
    u"FUN", u"CLL", u"RET", u"END", u"MRG", u"HLT", u"TIM", u"DAY", u"TIC", u"ABS", u"NEG", u"SQR", u"RND",
    u"CAT", u"MID", u"LEN", u"INS", u"DAT", u"RED", u"RES", u"BIN", u"MSG", u"POS", u"CLS", u"DOT", u"LIN",
    u"ARC", u"PNT", u"REF", u"GET", u"PUT", u"KEY", u"JOY", u"BEP", u"MUS", u"SND",
};
static_assert(kMnemonics.back() == u"SND" && kMnemonics[Index(Instruction::NOP)] == u"NOP" &&
              kMnemonics[Index(Instruction::MSG)] == u"MSG");

inline QString MnemonicText(Instruction id) {
  const std::u16string_view m = kMnemonics[size_t(Index(id))];
  return QString(reinterpret_cast<const QChar*>(m.data()), qsizetype(m.size()));
}

// The instruction that a task text's first three characters name; nothing
// for a free slot or a text that names none (only a hand-edited file).
std::optional<Instruction> ParseMnemonic(QStringView text);
