// One arbitrary task text (UTF-8) through the reading rules and through the
// run loop, as the only task after the start task, with a few variables
// declared beforehand, a label and a function head to jump to, virtual time
// and a task limit. Numbers must keep their canonical text when read back.
#include <cstdint>
#include <cstdlib>

#include "../tests/program_builder.h"
#include "fuzz_world.h"
#include "interpreter/numbers.h"
#include "model/task_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::World::Get();
  return 0;
}

namespace {

// Declared before the task runs: numbers, strings, an array, a value too big to use.
const std::pair<const char*, const char*> kDeclared[] = {
    {"a", "5"}, {"b", "\"ab\""}, {"c", "0"},       {"s", "\"こんにちは\""},
    {"x", "1"}, {"x(1)", "2"},   {"x(2)", "-3.5"}, {"big", "2E+68"},
};

// What a jump or a call in the task may reach: a label "top" on its own,
// and a function "f" that returns at once.
struct Targets {
  QStringList label{TaskText("LBL", {{"S1", "top"}})};
  QStringList function{TaskText("FUN", {{"S1", "f"}}), TaskText("RET")};
};

void ReadingRules(const QString& text) {
  for (int n = 1; n <= 4; ++n) {
    const QString operand = GetOperandText(text, n);
    if (operand.size() > text.size()) std::abort();
  }
  const CoordinatePair pair = ReadCoordinatePair(text);
  ReadCoordinatePair(TextAfterFirstPair(text));
  ReadExpression(text, u"＋－×÷％");
  ReadElementSlot(text);
  // The canonical text of a number reads back as the same text.
  for (const QString& part : {text, pair.x, pair.y, GetOperandText(text, 1)}) {
    const QString canonical = NumberToText(TextToNumber(part));
    if (NumberToText(TextToNumber(canonical)) != canonical) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // task texts are one line of a program file
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  ReadingRules(text);

  fuzz::Run& r = fuzz::World::Get().FreshRun();
  for (const auto& [name, value] : kDeclared) r.variables.Append(QString::fromUtf8(name), QString::fromUtf8(value));
  static const Targets targets;  // composed once: the catalogue is the same for every input
  TaskTable& tasks = r.program.tasks;
  StartChain(tasks, {text}, -1);
  Lay(tasks, 2, targets.label, -1);
  Lay(tasks, 3, targets.function, -1);
  r.RunToEnd(16);
  if (r.prompter.boxes.empty() || r.prompter.boxes.back().text != QStringLiteral("終了しました")) std::abort();
  return 0;
}
