// One arbitrary task text (UTF-8) through the reading rules and through the
// run loop, as the only task after the start task, with a few variables
// declared beforehand, a label and a function head to jump to, virtual time
// and a task limit. Numbers must keep their canonical text when read back.
#include <cstdint>
#include <cstdlib>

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
  TaskTable& tasks = r.program.tasks;
  tasks.Clear();
  tasks[0] = TaskRecord{kStartText, QStringLiteral("1")};
  tasks[1] = TaskRecord{text, QStringLiteral("-1")};
  tasks[2] = TaskRecord{QStringLiteral("LBL：ラベル [ top ]"), QStringLiteral("-1")};
  tasks[3] = TaskRecord{QStringLiteral("FUN：自作関数 [ f ] の開始"), QStringLiteral("4")};
  tasks[4] = TaskRecord{QStringLiteral("RET：関数から脱出する"), QStringLiteral("-1")};
  r.RunToEnd(16);
  if (r.prompter.boxes.empty() || r.prompter.boxes.back().text != QStringLiteral("終了しました")) std::abort();
  return 0;
}
