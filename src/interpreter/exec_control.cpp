// Conditional jumps, function calls and returns, and program chaining.
#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/run_control.h"
#include "interpreter/run_history.h"
#include "interpreter/waits.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "model/task_text.h"

namespace {

constexpr size_t kMaxCallDepth = 1000;

// A jump pauses a tenth of the line wait on the jumping task, then leaves it
// button-face; the loop lights up the target.
void JumpTo(RunContext& run, int target) {
  WaitMilliseconds(run, run.line_wait / 10);
  run.tasks()[run.slot].highlighted = false;
  run.slot = target;
}

// One side of a comparison. A number compares by its canonical text, so
// "007" equals "7", and its ordering by what that text reads as. For two
// plain whole numbers both come to comparing the numbers themselves.
struct Side {
  bool is_string = false;
  QString string;
  double number = 0;
  bool PlainWhole() const { return !is_string && IsPlainWhole(number); }
};

Status ResolveSide(RunContext& run, const QString& operand, Side& side) {
  const Result<Resolved> resolved = Resolve(run, operand, Accepts::kNumberOrString);
  TRY(resolved);
  side.is_string = resolved->string;
  if (resolved->string)
    side.string = *resolved->text;
  else
    side.number = resolved->number;
  return Ok();
}

bool Compare(QChar op, double a, double b) {
  switch (op.unicode()) {
    case u'＝': return a == b;
    case u'≠': return a != b;
    case u'≧': return a >= b;
    case u'＞': return a > b;
    case u'≦': return a <= b;
    default: return a < b;  // ＜
  }
}

bool Holds(QChar op, const Side& a, const Side& b) {
  if (a.PlainWhole() && b.PlainWhole()) return Compare(op, a.number, b.number);
  NumberText a_number, b_number;
  QStringView a_text = a.string, b_text = b.string;
  if (!a.is_string) {
    a_number = FormatNumber(a.number);
    a_text = a_number.view();
  }
  if (!b.is_string) {
    b_number = FormatNumber(b.number);
    b_text = b_number.view();
  }
  if (op == u'＝') return a_text == b_text;
  if (op == u'≠') return a_text != b_text;
  return Compare(op, TextToNumber(a_text), TextToNumber(b_text));
}

}  // namespace

Status ExecCMP(RunContext& run) {
  const QString& text = run.Text();
  const QString operators = choices::ConditionSearchOrder();
  const Expression& e = ExpressionOf(run, operators);
  Side a, b;
  TRY(ResolveSide(run, e.left, a));
  TRY(ResolveSide(run, e.right, b));
  // A hand-edited text with several operators outside quotes holds when
  // any operator that it contains holds.
  bool holds = e.single && Holds(e.op, a, b);
  if (!e.single)
    for (QChar op : operators)
      if (text.contains(op)) holds = holds || Holds(op, a, b);
  if (!holds) return Ok();
  const int target = FindNamedTask(run, Instruction::LBL, 2);
  if (target < 0) return Error{QStringLiteral("ラベルが見つかりません")};
  JumpTo(run, target);
  return Ok();
}

Status ExecCLL(RunContext& run) {
  if (run.call_stack.size() >= kMaxCallDepth) return Error{QStringLiteral("関数を実行できません")};
  const int head = FindNamedTask(run, Instruction::FUN, 1);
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
  const QString name = Operand(run, 1);
  const Result<QByteArray> bytes = run.services.folder.Read(name, kMaxProgramFileBytes);
  TRY(bytes);
  // A damaged file is refused whole: the running program stays as it was.
  const Status read = ParseProgram(*bytes, run.tasks());
  run.readings.TableReplaced();
  TRY(read);
  run.program.SetPath(run.services.folder.PathOf(name));
  run.slot = 0;
  if (run.history) run.history->Forget();  // its slots are the old program's
  if (run.control) run.control->ProgramReplaced();
  return Ok();
}
