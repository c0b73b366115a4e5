#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/instruction.h"
#include "model/task_table.h"
#include "model/task_text.h"

// What the executors read from task texts, read once per text and kept for
// the run: the operand slots, the coordinate pairs, the expression of a
// calculation or comparison, the element slot of an exchange, the template's
// own wording, and the slot of the task a jump or call goes to. A loop runs
// the same texts thousands of times; reading them again each time was most
// of a task's cost. The executors reach these through the functions of
// operands.h, which read the executing task.
//
// A slot's reading keeps a shared copy of the text it was read from. While it
// holds that copy, the characters can neither be freed nor changed in place,
// so a task text at the same address and of the same size is the same text;
// any other text in the slot is read afresh. What a reading gives stays valid
// until the slot is read with another text.
class TaskReadings {
 public:
  // The templates have at most three operand slots and two coordinate pairs.
  static constexpr int kOperandSlots = 3;
  static constexpr int kPairs = 2;

  // Operand slot n (1-based) of `text`, the text of `slot`; as
  // GetOperandText reads it.
  const QString& Operand(int slot, const QString& text, int n);
  // Operand slot n of the text after the first ")": where a line task,
  // whose first pair comes before its slots, reads them.
  const QString& OperandAfterFirstPair(int slot, const QString& text, int n);
  // Coordinate pair n: 1 is the first pair of the text, 2 the first pair of
  // the text after the first ")".
  const CoordinatePair& Pair(int slot, const QString& text, int n);
  // The expression slot of `text`, as ReadExpression reads it.
  const Expression& ExpressionOf(int slot, const QString& text, const QString& operators);
  // The element slot of `text`, as ReadElementSlot reads it.
  const Element& ElementOf(int slot, const QString& text);
  // The text with every slot's content dropped, as FixedWording gives it.
  const QString& WordingOf(int slot, const QString& text);
  // The lowest slot whose whole text is the first template of `head` with
  // operand slot n of `text` in its slot (the label a comparison names, the
  // function head a call names), or -1. A slot once found is checked to
  // still hold that text; texts do not otherwise change during a run, except
  // when the whole table is replaced.
  int FindNamedTask(const TaskTable& tasks, int slot, const QString& text, Instruction head, int n);
  // The task table was replaced (a chained program): nothing found before holds.
  void TableReplaced() { ++table_generation_; }

 private:
  struct Reading {
    QString text;
    std::array<std::optional<QString>, kOperandSlots> operands;
    std::array<std::optional<QString>, kOperandSlots> operands_after_first_pair;
    std::array<std::optional<CoordinatePair>, kPairs> pairs;
    std::optional<Expression> expression;
    QString expression_operators;
    std::optional<Element> element;
    std::optional<QString> wording;
    std::optional<QString> sought;  // the whole text FindNamedTask looks for
    int found = -1;
    uint64_t found_in = 0;  // the table generation of `found`; 0: not looked for
  };
  Reading& For(int slot, const QString& text);

  // One per task slot, made when the slot is first read: a run reads few
  // of the 512 slots.
  std::vector<std::unique_ptr<Reading>> slots_;
  uint64_t table_generation_ = 1;
  const QString none_{};            // operand slots beyond the templates' three
  const CoordinatePair no_pair_{};  // pairs beyond the templates' two
};
