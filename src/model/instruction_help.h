#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "model/instruction.h"

// The help of the 47 instructions, for a beginner: what each does, what its
// dialog's frames mean, the run-time errors it can report and an example.
// The palette's tooltips, the help window and docs/instructions.md are all
// made from this one table.

// A word and what it means: a frame caption and its operand, or a run-time
// message and its cause.
struct HelpTerm {
  std::string_view term;
  std::string_view meaning;
};

struct InstructionHelp {
  std::string_view mnemonic;
  std::string_view summary;  // one line, plain text (the palette's tooltip)
  std::string_view details;  // how it behaves; may be empty
  // The dialog's frames by caption, in frame order (unused rows are empty).
  std::array<HelpTerm, 6> operands;
  // The run-time messages it can show, and why.
  std::array<HelpTerm, 6> errors;
  // Task texts exactly as the dialogs write them, in chain order after the
  // start task. An empty text starts another chain (a function's).
  std::array<std::string_view, 12> example;
  std::string_view example_note;  // what the example does
  bool uses_files = false;        // names a file in Tavrin's folder
  bool pad_buttons = false;       // reads game-pad buttons: the page shows their names
};

inline constexpr std::size_t kPaletteGroupCount = 12;

// All 47 in palette order: the order of the registry and of Catalogue().
std::span<const InstructionHelp, kPaletteInstructionCount> InstructionHelpTable();
// The help of a palette instruction.
const InstructionHelp& HelpFor(Instruction id);
// nullptr for an unknown mnemonic.
const InstructionHelp* FindInstructionHelp(QStringView mnemonic);
// The names of the palette's twelve buttons, in button order.
std::span<const std::string_view, kPaletteGroupCount> PaletteGroupNames();

// The table's texts as QStrings.
QString HelpText(std::string_view text);
// The example's chains: the first one runs from the start task, each later
// one is a function's chain.
std::vector<QStringList> ExampleChains(const InstructionHelp& help);

// One instruction's page in Markdown, headed "## MOV：変数の値を変更".
// `folder`, when given, is named as the place for the instruction's files.
QString InstructionPageMarkdown(const InstructionHelp& help, const QString& folder = {});
// docs/instructions.md: an introduction and the 47 pages.
QString InstructionDocsMarkdown();
