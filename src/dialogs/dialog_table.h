#pragma once
#include <QString>
#include <QStringList>
#include <vector>

#include "dialogs/operand_edit.h"
#include "model/instruction.h"

// The table that describes all 47 instruction dialogs. One dialog class
// (InstructionDialog) reads it; nothing here is a widget.
namespace dialogs {

enum class Control { Text, Combo, File };

// The kind options a text frame offers, as a set of bits.
enum KindSet : unsigned {
  kFixed = 0,  // all three options disabled: the frame types names
  kVar = 1u << unsigned(Kind::Variable),
  kNum = 1u << unsigned(Kind::Number),
  kStr = 1u << unsigned(Kind::String),
};

inline bool Offers(unsigned kinds, Kind kind) { return kinds & (1u << unsigned(kind)); }

using ItemsFn = QStringList (*)();

// One operand frame, Frame(i).
struct FrameSpec {
  Control control = Control::Text;
  QString caption;
  QString field;  // the template field the control fills: "S1", "X", "L", "OP", "B" ...

  // Text: the enabled kind options and the one chosen at opening.
  unsigned kinds = kVar;
  Kind initial = Kind::Variable;
  // Text: the number option is enabled only while the write tab is chosen.
  bool number_on_write_tab = false;

  // Combo: the items (from the catalogue) and the item chosen at opening
  // (empty: the first).
  ItemsFn items = nullptr;
  QString initial_item;

  // File: the name pattern of the listed files (empty: every file).
  QString pattern;
};

// How a dialog picks one of its instruction's templates.
enum class TemplateChoice {
  Single,   // the instruction's only template
  ByKind,   // the variant named by the kind chosen in `choice_frame`
  BinTabs,  // "read" on the read tab, "write-" + the kind of `choice_frame` on the write tab
};

struct DialogSpec {
  Instruction id;
  QString mnemonic;
  std::vector<FrameSpec> frames;  // none: the ticked check box of a dialog without operands
  std::vector<int> rows;          // frames per row on screen; none: rows of up to four
  TemplateChoice choice = TemplateChoice::Single;
  int choice_frame = -1;
  // OK refuses a string on the right of an ordering operator.
  bool condition_check = false;
};

// All 47, in palette order (the order of the registry).
const std::vector<DialogSpec>& DialogTable();
const DialogSpec& DialogFor(Instruction id);
// nullptr for an unknown mnemonic.
const DialogSpec* FindDialog(const QString& mnemonic);

// The variant names of the catalogue's templates.
QString KindName(Kind kind);

}  // namespace dialogs
