#pragma once
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

#include "model/instruction.h"

// The 47 instructions: one table that the palette, the dialogs, the
// interpreter's tests and the golden programs all read.

// One form of an instruction's task text. The pattern holds the fixed
// wording with fields in braces: {S1} {S2} {S3} for operand slots, {X} {Y}
// (and {X1} {Y1} {X2} {Y2}) for coordinates, {L} {OP} {R} for the two sides
// and operator of an expression, {B} {I} for the base and index of an
// element.
struct TaskTemplate {
  QString variant;  // which form: "" when there is only one, else e.g. "number"
  QString pattern;
};

struct InstructionInfo {
  Instruction id;
  QString mnemonic;
  int palette_button;    // 1..12
  QString palette_item;  // the drop-down item's text
  QString dialog;        // "StateMOV"
  QString caption;       // the dialog's window caption
  std::vector<TaskTemplate> templates;
};

// The 47 of the palette, in palette order.
std::span<const InstructionInfo> Catalogue();
// Every instruction, the start task and the joint included.
const InstructionInfo& Info(Instruction id);
// By mnemonic text, for the palette's 47; nullptr for any other text.
const InstructionInfo* FindInstruction(const QString& mnemonic);
// The template of the given variant ("" for the first); nullptr when absent.
const TaskTemplate* FindTemplate(Instruction id, const QString& variant = {});
const TaskTemplate* FindTemplate(const QString& mnemonic, const QString& variant = {});

// Fills the fields of a pattern from a list of name/value pairs, in one pass
// over the pattern, so that operand texts are never read as fields.
struct Field {
  QString name, value;
};
QString ComposeTaskText(const QString& pattern, const std::vector<Field>& fields);
// The same with the instruction's first template.
QString ComposeTaskText(Instruction id, const std::vector<Field>& fields);

// Choice lists offered by the dialogs, in list order.
namespace choices {
QStringList LineWaits();         // DLY
QStringList Amounts();           // INC: -1000 .. 1000
QStringList DataRows();          // RES: 1 .. 1000
QString CalOperators();          // ＋ － × ÷ ％
QString CmpOperators();          // ＝ ≠ ≦ ＜ ≧ ＞ (the dialog's order)
QString ConditionSearchOrder();  // ＝ ≠ ≧ ＞ ≦ ＜: the order CMP looks for them in a hand-edited text
QStringList Keys();              // KEY: "0x41 : A" ...
QStringList Players();           // JOY: 1 .. 5
QStringList PadButtons();        // JOY: ボタン01 .. 十字キー→
QStringList FontSizes();         // POS
QStringList ColourNames();       // POS, by colour code 0..7
QStringList Shapes();            // LIN
QStringList PutModes();          // PUT
}  // namespace choices

// Words of the templates and lists that executors look for.
namespace words {
QString ByteRead();      // BIN's reading form: "受け取る"
QString ByteWrite();     // BIN's writing forms: "書き込む"
QString PadButton();     // JOY: "ボタン", before the button's two digits
QString PadDirection();  // JOY: "十字キー", before the arrow
// LIN: the shape slot draws a line, an outline and a filling for each word
// it holds ("塗りつぶし四角形" holds the last two).
QString ShapeLine();     // "直線"
QString ShapeOutline();  // "四角"
QString ShapeFill();     // "塗り"
}  // namespace words
