/*
 * Caches, per task slot, what the executors parse from a task text, reading each item only when
 * first asked for. Every accessor goes through For, which puts in a fresh Reading when the slot's
 * text differs. FindNamedTask ties its found slot to the generation that TableReplaced advances.
 */
#include "interpreter/task_readings.h"

#include "model/catalogue.h"

TaskReadings::Reading& TaskReadings::For(int slot, const QString& text) {
  if (slots_.empty()) slots_.resize(kSlotCount);
  std::unique_ptr<Reading>& reading = slots_[size_t(slot)];
  // Comparing address and size is enough because the Reading's own copy keeps those characters
  // alive and unchanged; a different text replaces the whole Reading, dropping every cached item
  // at once.
  if (!reading || reading->text.constData() != text.constData() || reading->text.size() != text.size()) {
    reading = std::make_unique<Reading>();
    reading->text = text;
  }
  return *reading;
}

const QString& TaskReadings::Operand(int slot, const QString& text, int n) {
  // An n outside 1..3 gives the empty none_ rather than indexing past the array.
  if (n < 1 || n > kOperandSlots) return none_;
  Reading& reading = For(slot, text);
  std::optional<QString>& operand = reading.operands[size_t(n - 1)];
  if (!operand) operand = GetOperandText(reading.text, n);
  return *operand;
}

const QString& TaskReadings::OperandAfterFirstPair(int slot, const QString& text, int n) {
  if (n < 1 || n > kOperandSlots) return none_;
  Reading& reading = For(slot, text);
  std::optional<QString>& operand = reading.operands_after_first_pair[size_t(n - 1)];
  if (!operand) operand = GetOperandText(TextAfterFirstPair(reading.text), n);
  return *operand;
}

const CoordinatePair& TaskReadings::Pair(int slot, const QString& text, int n) {
  if (n < 1 || n > kPairs) return no_pair_;
  Reading& reading = For(slot, text);
  std::optional<CoordinatePair>& pair = reading.pairs[size_t(n - 1)];
  if (!pair) pair = ReadCoordinatePair(n == 1 ? reading.text : TextAfterFirstPair(reading.text));
  return *pair;
}

const Expression& TaskReadings::ExpressionOf(int slot, const QString& text, const QString& operators) {
  Reading& reading = For(slot, text);
  // The operators come from the registry's one copy, so mostly the very same characters.
  const QString& known = reading.expression_operators;
  const bool same_operators =
      known.size() == operators.size() && (known.constData() == operators.constData() || known == operators);
  // Another operator set means a new read even when an expression is cached, because the cached
  // one was read with the old set.
  if (!reading.expression || !same_operators) {
    reading.expression = ReadExpression(reading.text, operators);
    reading.expression_operators = operators;
  }
  return *reading.expression;
}

const Element& TaskReadings::ElementOf(int slot, const QString& text) {
  Reading& reading = For(slot, text);
  if (!reading.element) reading.element = ReadElementSlot(reading.text);
  return *reading.element;
}

const QString& TaskReadings::WordingOf(int slot, const QString& text) {
  Reading& reading = For(slot, text);
  if (!reading.wording) reading.wording = FixedWording(reading.text);
  return *reading.wording;
}

int TaskReadings::FindNamedTask(const TaskTable& tasks, int slot, const QString& text, Instruction head, int n) {
  Reading& reading = For(slot, text);
  if (!reading.sought) reading.sought = ComposeTaskText(head, {{"S1", Operand(slot, text, n)}});
  const QString& sought = *reading.sought;
  // The cached slot is used only in the same table generation and while it still holds the sought
  // text; otherwise every slot is scanned from 0.
  if (reading.found_in == table_generation_ && tasks[reading.found].text == sought) return reading.found;
  reading.found = -1;
  for (int s = 0; s < kSlotCount; ++s)
    if (tasks[s].text == sought) {
      reading.found = s;
      break;
    }
  // A missing task ends the run with an error, so only a found one is kept.
  reading.found_in = reading.found >= 0 ? table_generation_ : 0;
  return reading.found;
}
