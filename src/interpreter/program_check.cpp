#include "interpreter/program_check.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <deque>
#include <memory>

#include "interpreter/operands.h"
#include "interpreter/task_readings.h"
#include "interpreter/variables.h"
#include "model/catalogue.h"
#include "model/program_file.h"

namespace {

using I = Instruction;

// The operand slots (1-based, in order of appearance) that name something
// other than a value: every other operand that names a variable is a use of
// that variable. 0: none.
struct SlotRoles {
  int file = 0;      // a file in Tavrin's folder, taken as written
  int label = 0;     // CMP's label, LBL's own name
  int function = 0;  // CLL's function, FUN's own name
  int declared = 0;  // the variable VAR prepares
};

SlotRoles RolesOf(Instruction id) {
  switch (id) {
    case I::MRG:
    case I::BIN:
    case I::GET:
    case I::PUT:
    case I::MUS:
    case I::SND: return {.file = 1};
    case I::LBL: return {.label = 1};
    case I::CMP: return {.label = 2};
    case I::FUN:
    case I::CLL: return {.function = 1};
    case I::VAR: return {.declared = 1};
    default: return {};
  }
}

// What the operand slots of an instruction hold, read off its template: a
// plain operand, the expression of a calculation or comparison, or an
// array element; and which coordinate pairs come before them.
enum class SlotShape { kOperand, kExpression, kElement };
struct TemplateShape {
  std::vector<SlotShape> operand_slots;
  int pairs = 0;
  bool slots_after_first_pair = false;  // a line task reads its slots after its first pair
};

TemplateShape ShapeOf(Instruction id) {
  TemplateShape shape;
  const QString& pattern = Info(id).templates.front().pattern;
  for (qsizetype open = pattern.indexOf(u'['); open >= 0; open = pattern.indexOf(u'[', open + 1)) {
    const qsizetype close = pattern.indexOf(u']', open);
    const QStringView inside = QStringView(pattern).mid(open, close < 0 ? -1 : close - open);
    shape.operand_slots.push_back(inside.contains(u"{L}")   ? SlotShape::kExpression
                                  : inside.contains(u"{B}") ? SlotShape::kElement
                                                            : SlotShape::kOperand);
  }
  shape.pairs = pattern.contains(u"{X2}") ? 2 : (pattern.contains(u"{X}") || pattern.contains(u"{X1}")) ? 1 : 0;
  shape.slots_after_first_pair = shape.pairs == 2;
  return shape;
}

// The variable an operand names: an array element "a(3)" belongs to the
// name that VAR prepared.
QString VariableOf(const QString& operand) {
  const qsizetype paren = operand.indexOf(u'(');
  return VariableTable::Key(paren > 0 ? operand.left(paren) : operand);
}

bool EndsRun(Instruction id) { return id == I::END || id == I::MRG || id == I::RET; }

QString Quoted(const QString& name) { return QStringLiteral("[ %1 ]").arg(name); }

class Checker {
 public:
  explicit Checker(FolderFiles& folder) : folder_(folder) {}

  ProgramCheck Check(const TaskTable& start, const QString& start_name) {
    // The start program's table is what is checked: it is listed, never missing.
    if (!start_name.isEmpty()) {
      files_seen_.insert(start_name);
      files_.names.push_back(start_name);
      programs_seen_.insert(start_name);
    }
    Enqueue(QString(), std::make_unique<TaskTable>(start));
    for (size_t at = 0; at < programs_.size(); ++at) CheckOne(at);
    ReportVariables();
    ProgramCheck result;
    for (std::vector<Finding>& of_program : findings_) {
      std::stable_sort(of_program.begin(), of_program.end(),
                       [](const Finding& a, const Finding& b) { return a.slot < b.slot; });
      result.findings.insert(result.findings.end(), of_program.begin(), of_program.end());
    }
    result.files = std::move(files_);
    return result;
  }

 private:
  struct Queued {
    QString name;
    std::unique_ptr<TaskTable> tasks;
  };
  struct Use {
    size_t program;
    int slot;
    QString name;
  };

  void Enqueue(const QString& name, std::unique_ptr<TaskTable> tasks) {
    programs_.push_back({name, std::move(tasks)});
    findings_.emplace_back();
  }

  void Add(size_t program, int slot, FindingKind kind, const QString& text) {
    findings_[program].push_back({programs_[program].name, slot, kind, text});
  }

  // Lists a file as needed (once); false when it is not in the folder.
  bool NoteFile(const QString& name) {
    const bool present = bool(folder_.Size(name));
    if (files_seen_.contains(name)) return present;
    files_seen_.insert(name);
    files_.names.push_back(name);
    if (!present) files_.missing.push_back(name);
    return present;
  }

  void CheckOne(size_t program) {
    const TaskTable& tasks = *programs_[program].tasks;
    TaskReadings readings;
    for (int slot = 0; slot < kSlotCount; ++slot) {
      const TaskRecord& task = tasks[slot];
      if (task.Free()) continue;
      const std::optional<Instruction> id = task.instruction();
      if (!id) continue;  // names no instruction: the run passes over it
      CheckOperands(program, tasks, readings, slot, *id);
      if (!task.IsJoint() && !EndsRun(*id)) {
        const int next = tasks.Next(slot);
        if (next < 0 || tasks[next].Free())
          Add(program, slot, FindingKind::kWarning,
              QStringLiteral("この後につながるタスクがなく、ジョイントで終わっていません。実行はここで終わります"));
      }
    }
    CheckReach(program, tasks, readings);
  }

  void CheckOperands(size_t program, const TaskTable& tasks, TaskReadings& readings, int slot, Instruction id) {
    const QString& text = tasks[slot].text;
    const SlotRoles roles = RolesOf(id);
    const TemplateShape shape = ShapeOf(id);
    QStringList used;  // the variables this task uses, each once
    auto use = [&](const QString& operand) {
      if (NamesVariable(operand) && !used.contains(operand)) used.push_back(operand);
    };
    for (int pair = 1; pair <= shape.pairs; ++pair) {
      const CoordinatePair& at = readings.Pair(slot, text, pair);
      use(at.x);
      use(at.y);
    }
    for (int n = 1; n <= int(shape.operand_slots.size()); ++n) {
      const SlotShape kind = shape.operand_slots[size_t(n - 1)];
      if (kind == SlotShape::kExpression) {
        const QString operators = id == I::CMP ? choices::ConditionSearchOrder() : choices::CalOperators();
        const Expression& e = readings.ExpressionOf(slot, text, operators);
        use(e.left);
        use(e.right);
        continue;
      }
      if (kind == SlotShape::kElement) {
        const Element& e = readings.ElementOf(slot, text);
        use(e.base);
        use(e.index);
        continue;
      }
      const QString& operand = shape.slots_after_first_pair ? readings.OperandAfterFirstPair(slot, text, n)
                                                            : readings.Operand(slot, text, n);
      if (n == roles.file) {
        CheckFile(program, slot, id, operand);
      } else if (n == roles.label) {
        if (id == I::CMP && readings.FindNamedTask(tasks, slot, text, I::LBL, n) < 0)
          Add(program, slot, FindingKind::kError,
              QStringLiteral("ラベル %1 がありません。LBL でこのラベルを作ってください").arg(Quoted(operand)));
      } else if (n == roles.function) {
        if (id == I::CLL && readings.FindNamedTask(tasks, slot, text, I::FUN, n) < 0)
          Add(program, slot, FindingKind::kError,
              QStringLiteral("自作関数 %1 がありません。FUN でこの関数を作ってください").arg(Quoted(operand)));
      } else if (n == roles.declared) {
        declared_.insert(VariableOf(operand));
      } else {
        use(operand);
      }
    }
    for (const QString& name : used) uses_.push_back({program, slot, name});
  }

  void CheckFile(size_t program, int slot, Instruction id, const QString& name) {
    if (name.isEmpty()) {
      Add(program, slot, FindingKind::kError, QStringLiteral("ファイル名が書かれていません"));
      return;
    }
    // A file name is taken as written: a variable's name there is no
    // variable, and which file the author meant cannot be known.
    if (NamesVariable(name)) named_like_variables_.push_back({program, slot, name});
    const bool present = NoteFile(name);
    if (!present) {
      const QString missing =
          QStringLiteral("%1 %2 がTavrinのフォルダにありません")
              .arg(id == I::MRG ? QStringLiteral("連結するプログラム") : QStringLiteral("ファイル"), Quoted(name));
      // GET and BIN write only into a file that is there already.
      const bool writes = id == I::GET || id == I::BIN;
      Add(program, slot, FindingKind::kError,
          writes ? missing +
                       QStringLiteral("。%1 は新しいファイルを作らないので、先に用意してください").arg(MnemonicText(id))
                 : missing);
      return;
    }
    if (id != I::MRG || programs_seen_.contains(name)) return;
    programs_seen_.insert(name);
    auto chained = std::make_unique<TaskTable>();
    const Result<QByteArray> bytes = folder_.Read(name, kMaxProgramFileBytes);
    const Status parsed = bytes ? ParseProgram(*bytes, *chained) : bytes.status();
    if (!parsed) {
      Add(program, slot, FindingKind::kError,
          QStringLiteral("連結するプログラム %1 を読み込めません：%2").arg(Quoted(name), parsed.message()));
      return;
    }
    Enqueue(name, std::move(chained));
  }

  // Which tasks a run can come to from the start task: along the links, to
  // the label a comparison names and the function a call names; a return,
  // an end and a merge go on elsewhere.
  void CheckReach(size_t program, const TaskTable& tasks, TaskReadings& readings) {
    std::vector<bool> reached(kSlotCount, false);
    std::vector<int> pending{0};
    auto visit = [&](int slot) {
      if (slot >= 0 && !reached[size_t(slot)] && !tasks[slot].Free()) pending.push_back(slot);
    };
    while (!pending.empty()) {
      const int slot = pending.back();
      pending.pop_back();
      if (reached[size_t(slot)] || tasks[slot].Free()) continue;
      reached[size_t(slot)] = true;
      const std::optional<Instruction> id = tasks[slot].instruction();
      if (id == I::CMP) visit(readings.FindNamedTask(tasks, slot, tasks[slot].text, I::LBL, 2));
      if (id == I::CLL) visit(readings.FindNamedTask(tasks, slot, tasks[slot].text, I::FUN, 1));
      if (!id || !EndsRun(*id)) visit(tasks.Next(slot));
    }
    // One finding for each part that cannot be reached: from its head (a
    // task that nothing links to), or from its lowest slot when it is a
    // loop with no head.
    std::vector<bool> told(kSlotCount, false);
    auto tell = [&](int head) {
      int following = 0;
      for (int slot = tasks.Next(head);
           slot >= 0 && !reached[size_t(slot)] && !told[size_t(slot)] && !tasks[slot].Free() && slot != head;
           slot = tasks.Next(slot)) {
        told[size_t(slot)] = true;
        if (!tasks[slot].IsJoint()) ++following;
      }
      told[size_t(head)] = true;
      Add(program, head, FindingKind::kWarning,
          following == 0
              ? QStringLiteral("開始タスクからたどり着けないタスクです")
              : QStringLiteral("開始タスクからたどり着けないタスクです（この後に続く %1 個のタスクも同じです）")
                    .arg(following));
    };
    auto unreached = [&](int slot) {
      return !tasks[slot].Free() && !tasks[slot].IsJoint() && !reached[size_t(slot)] && !told[size_t(slot)];
    };
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (unreached(slot) && tasks.Predecessors(slot).empty()) tell(slot);
    for (int slot = 0; slot < kSlotCount; ++slot)
      if (unreached(slot)) tell(slot);
  }

  void ReportVariables() {
    for (const Use& use : uses_)
      if (!declared_.contains(VariableOf(use.name)))
        Add(use.program, use.slot, FindingKind::kError,
            QStringLiteral("変数 %1 は、どこにも VAR で準備されていません").arg(Quoted(use.name)));
    for (const Use& use : named_like_variables_)
      if (declared_.contains(VariableOf(use.name)))
        Add(use.program, use.slot, FindingKind::kWarning,
            QStringLiteral(
                "ファイル名 %1 は変数と同じ名前です。ファイル名は書かれたとおりに使われ、変数の値にはなりません")
                .arg(Quoted(use.name)));
  }

  FolderFiles& folder_;
  std::deque<Queued> programs_;
  std::vector<std::vector<Finding>> findings_;  // by program
  NeededFiles files_;
  QSet<QString> files_seen_, programs_seen_;
  QSet<QString> declared_;  // keys of every variable VAR prepares, in any program
  std::vector<Use> uses_, named_like_variables_;
};

}  // namespace

bool ProgramCheck::HasError() const {
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.kind == FindingKind::kError; });
}

ProgramCheck CheckProgram(const TaskTable& start, const QString& start_name, FolderFiles& folder) {
  return Checker(folder).Check(start, start_name);
}

NeededFiles ListNeededFiles(const TaskTable& start, const QString& start_name, FolderFiles& folder) {
  return CheckProgram(start, start_name, folder).files;
}

QString KindText(FindingKind kind) {
  return kind == FindingKind::kError ? QStringLiteral("エラー") : QStringLiteral("注意");
}

QString NameInFolder(const QString& path, const QString& folder) {
  const QFileInfo file(path);
  if (folder.isEmpty() || !file.isAbsolute()) return {};
  if (QDir::cleanPath(file.absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath())) return {};
  return file.fileName();
}

QString FindingLine(const Finding& finding) {
  const QString where = finding.program.isEmpty() ? QString::number(finding.slot)
                                                  : finding.program + u':' + QString::number(finding.slot);
  const QString kind = finding.kind == FindingKind::kError ? QStringLiteral("error") : QStringLiteral("warning");
  return QStringLiteral("%1: %2: %3").arg(where, kind, finding.text);
}
