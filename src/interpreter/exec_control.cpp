// Conditional jumps, function calls and returns, and program chaining.
#include <cstring>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "model/program_file.h"
#include "model/task_text.h"

namespace {

constexpr int kMaxCallDepth = 1000;
// The order in which a condition's operators are looked for.
constexpr QStringView kConditionOperators = u"＝≠≧＞≦＜";

// The lowest slot whose whole text is `text`, or -1.
int FindTask(const TaskTable& tasks, const QString& text) {
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (tasks[slot].text == text) return slot;
  return -1;
}

// A jump pauses a tenth of the line wait on the jumping task, then leaves it
// button-face; the loop lights up the target.
void JumpTo(RunContext& run, int target) {
  WaitMilliseconds(run, run.line_wait / 10);
  run.tasks()[run.slot].red = false;
  run.slot = target;
}

// Numbers compare by their canonical text, so "007" equals "7".
bool ResolveSide(RunContext& run, QString& side) {
  if (!ResolveOperand(run, side, true, true)) return false;
  if (!IsString(side)) side = NumberToText(TextToNumber(side));
  return true;
}

bool Holds(QChar op, const QString& a, const QString& b) {
  switch (op.unicode()) {
    case u'＝': return a == b;
    case u'≠': return a != b;
    case u'≧': return TextToNumber(a) >= TextToNumber(b);
    case u'＞': return TextToNumber(a) > TextToNumber(b);
    case u'≦': return TextToNumber(a) <= TextToNumber(b);
    default: return TextToNumber(a) < TextToNumber(b);  // ＜
  }
}

}  // namespace

void ExecCMP(RunContext& run) {
  const QString& text = run.Text();
  const Expression e = ReadExpression(text, kConditionOperators);
  const QString label = Operand(run, 2);
  QString a = e.left, b = e.right;
  if (!ResolveSide(run, a) || !ResolveSide(run, b)) return;
  // A hand-edited text with several operators outside quotes holds when
  // any operator that it contains holds.
  bool holds = e.single && Holds(e.op, a, b);
  if (!e.single)
    for (QChar op : kConditionOperators)
      if (text.contains(op)) holds = holds || Holds(op, a, b);
  if (!holds) return;
  const int target = FindTask(run.tasks(), QStringLiteral("LBL：ラベル [ ") + label + QStringLiteral(" ]"));
  if (target < 0) {
    ReportError(run, QStringLiteral("ラベルが見つかりません"));
    return;
  }
  JumpTo(run, target);
}

void ExecCLL(RunContext& run) {
  if (run.call_stack.size() >= kMaxCallDepth) {
    ReportError(run, QStringLiteral("関数を実行できません"));
    return;
  }
  const QString name = Operand(run, 1);
  const int head = FindTask(run.tasks(), QStringLiteral("FUN：自作関数 [ ") + name + QStringLiteral(" ] の開始"));
  if (head < 0) {
    ReportError(run, QStringLiteral("関数が見つかりません"));
    return;
  }
  const int caller = run.slot;
  JumpTo(run, head);
  run.call_stack.push_back(QString::number(caller));
}

void ExecRET(RunContext& run) {
  if (run.call_stack.isEmpty()) {
    ReportError(run, QStringLiteral("関数が実行されていません"));
    return;
  }
  // The stack holds only slot numbers that CLL pushed.
  JumpTo(run, run.call_stack.takeLast().toInt());
}

void ExecMRG(RunContext& run) {
  auto task_file = OpenTaskFile(run, Operand(run, 1), platform::FolderAccess::kRead);
  if (!task_file) return;
  QFile file;
  if (!task_file->OpenAs(file, QIODevice::ReadOnly)) {
    ReportError(run, QStringLiteral("ファイルを開けません\r\n%1\r\n%2")
                         .arg(task_file->path, QString::fromLocal8Bit(strerror(task_file->opened.error))));
    return;
  }
  // A damaged file is refused whole: the running program stays as it was.
  if (const FileResult r = ReadProgramFile(run.tasks(), file, task_file->path); !r.ok) {
    ReportError(run, r.message);
    return;
  }
  run.program.SetPath(task_file->path);
  run.slot = 0;
}
