// Conditional jumps, function calls and returns, and program chaining.
#include <cstring>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/run_loop.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "model/system_reason.h"
#include "model/task_text.h"

namespace {

constexpr size_t kMaxCallDepth = 1000;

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
  run.tasks()[run.slot].highlighted = false;
  run.slot = target;
}

// Numbers compare by their canonical text, so "007" equals "7".
Status ResolveSide(RunContext& run, QString& side) {
  TRY(ResolveOperand(run, side, true, true));
  if (!IsString(side)) side = NumberToText(TextToNumber(side));
  return Ok();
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

Status ExecCMP(RunContext& run) {
  const QString& text = run.Text();
  const QString operators = choices::ConditionSearchOrder();
  const Expression e = ReadExpression(text, operators);
  const QString label = Operand(run, 2);
  QString a = e.left, b = e.right;
  TRY(ResolveSide(run, a));
  TRY(ResolveSide(run, b));
  // A hand-edited text with several operators outside quotes holds when
  // any operator that it contains holds.
  bool holds = e.single && Holds(e.op, a, b);
  if (!e.single)
    for (QChar op : operators)
      if (text.contains(op)) holds = holds || Holds(op, a, b);
  if (!holds) return Ok();
  const int target = FindTask(run.tasks(), ComposeTaskText(Instruction::LBL, {{"S1", label}}));
  if (target < 0) return Error{QStringLiteral("ラベルが見つかりません")};
  JumpTo(run, target);
  return Ok();
}

Status ExecCLL(RunContext& run) {
  if (run.call_stack.size() >= kMaxCallDepth) return Error{QStringLiteral("関数を実行できません")};
  const int head = FindTask(run.tasks(), ComposeTaskText(Instruction::FUN, {{"S1", Operand(run, 1)}}));
  if (head < 0) return Error{QStringLiteral("関数が見つかりません")};
  const int caller = run.slot;
  JumpTo(run, head);
  run.call_stack.push_back(caller);
  return Ok();
}

Status ExecRET(RunContext& run) {
  if (run.call_stack.empty()) return Error{QStringLiteral("関数が実行されていません")};
  const int caller = run.call_stack.back();
  run.call_stack.pop_back();
  JumpTo(run, caller);
  return Ok();
}

Status ExecMRG(RunContext& run) {
  TaskFile task_file;
  TRY(OpenTaskFile(run, Operand(run, 1), platform::FolderAccess::kRead, task_file));
  QFile file;
  if (!task_file.OpenAs(file, QIODevice::ReadOnly))
    return Error{QStringLiteral("ファイルを開けません\r\n%1\r\n%2")
                     .arg(task_file.path, SystemReason(QString::fromLocal8Bit(strerror(task_file.opened.error))))};
  // A damaged file is refused whole: the running program stays as it was.
  if (const FileResult r = ReadProgramFile(run.tasks(), file, task_file.path); !r.ok) return Error{r.message};
  run.program.SetPath(task_file.path);
  run.slot = 0;
  return Ok();
}
