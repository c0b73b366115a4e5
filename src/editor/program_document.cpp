/*
 * Implements ProgramDocument. Each edit goes through Edit: it snapshots the table, runs a lambda
 * on it, then Record diffs the snapshot against the table and pushes a TableStep holding only the
 * changed slots and both stacking orders. Announce emits slotsChanged, and emits selectionChanged
 * when the selected set differs from the one last announced. A gesture keeps its snapshot in
 * gesture_ across many moves and records once at EndGesture. While running_ is set, Edit refuses
 * and ShiftView moves the run's copy; otherwise view shifts also move the steps on the stack.
 */
#include "editor/program_document.h"

#include <QFile>
#include <QRectF>
#include <QUndoCommand>
#include <cmath>

#include "model/prompter.h"
#include "platform/program_files.h"

namespace {

// What a step puts back: everything of a slot that the file keeps, and the
// stacking order. The highlight is the selection, which steps leave alone.
struct SlotState {
  // An index into the task table; the step writes back to the slot it was recorded from.
  int slot;
  QString text, link;
  float left, top;
};

// Only the fields a SlotState holds are compared, so a change of highlight alone makes no step.
bool SameSaved(const TaskRecord& a, const TaskRecord& b) {
  return a.text == b.text && a.link == b.link && a.left == b.left && a.top == b.top;
}

SlotState StateOf(int slot, const TaskRecord& r) { return {slot, r.text, r.link, r.left, r.top}; }

}  // namespace

// One step of the undo stack: the slots an edit changed, before and after,
// and the stacking order before and after. It is pushed once the edit has
// been made, so its first redo has nothing to do.
class TableStep : public QUndoCommand {
 public:
  TableStep(ProgramDocument& document, const QString& name, std::vector<SlotState> before, std::vector<SlotState> after,
            std::vector<int> order_before, std::vector<int> order_after)
      : QUndoCommand(name),
        document_(document),
        before_(std::move(before)),
        after_(std::move(after)),
        order_before_(std::move(order_before)),
        order_after_(std::move(order_after)) {}

  // Restores the before states and order; -1 because the stack's index drops once undo() returns.
  void undo() override { Apply(before_, order_before_, -1); }
  // The whole drawing moved as a view change: the step's positions move with it.
  void Shift(QPointF d) {
    // Both lists move, so undo and redo land at the shifted places: a shift of (10, -5) turns a
    // recorded left 40, top 20 into 50, 15.
    for (std::vector<SlotState>* states : {&before_, &after_})
      for (SlotState& s : *states) {
        s.left += float(d.x());
        s.top += float(d.y());
      }
  }
  void redo() override {
    // QUndoStack::push calls redo() at once; made_ starts true, so that first call leaves the
    // already edited table alone and later redos apply after_.
    if (made_) {
      made_ = false;
      return;
    }
    Apply(after_, order_after_, +1);
  }

 private:
  // `direction` is where the stack's index goes: it moves once the step
  // has been applied.
  void Apply(const std::vector<SlotState>& states, const std::vector<int>& order, int direction) {
    // Written through friend access to the edited program, never to the run's copy.
    TaskTable& table = document_.program_.tasks;
    QList<int> changed;
    for (const SlotState& s : states) {
      TaskRecord& r = table[s.slot];
      r.text = s.text;
      r.link = s.link;
      r.left = s.left;
      r.top = s.top;
      if (r.Free()) r.highlighted = false;  // a slot that goes away is no longer selected
      changed << s.slot;
    }
    // The order is set after every slot has been written.
    table.SetStackingOrder(order);
    document_.Announce(changed);
    // The stack's index changes only after undo() or redo() returns, so the index the step leads
    // to is index() + direction: undoing at 3 emits 2.
    emit document_.edited(document_.undo_.index() + direction, true);
  }

  ProgramDocument& document_;
  std::vector<SlotState> before_, after_;
  std::vector<int> order_before_, order_after_;
  bool made_ = true;
};

ProgramDocument::ProgramDocument(Program& program, QObject* parent) : QObject(parent), program_(program) {
  // The stack's clean flag, inverted, is the unsaved mark.
  connect(&undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
  // Single shot: the first RunReached starts it, later ones within kRunningTaskMs only update
  // running_slot_, and the timeout sends the latest slot once; running_ is checked because the run
  // may have ended meanwhile.
  running_task_timer_.setSingleShot(true);
  running_task_timer_.setInterval(kRunningTaskMs);
  connect(&running_task_timer_, &QTimer::timeout, this, [this] {
    if (running_) emit runningTaskChanged(running_slot_);
  });
  // Seeded with the current selection, so the first Announce reports only a real change.
  selected_ = program_.tasks.SelectedSlots();
}

ProgramDocument::~ProgramDocument() = default;

ProgramDocument::Snapshot ProgramDocument::Take() const {
  Snapshot s;
  // Every slot is copied, free ones included.
  for (int i = 0; i < kSlotCount; ++i) s.records[size_t(i)] = program_.tasks[i];
  s.order = program_.tasks.StackingOrder();
  return s;
}

bool ProgramDocument::Record(const Snapshot& before, const QString& name) {
  const TaskTable& table = program_.tasks;
  std::vector<SlotState> was, is;
  QList<int> changed;
  for (int i = 0; i < kSlotCount; ++i) {
    // Slots unchanged in their saved fields are left out, so the step holds only what the edit
    // touched.
    if (SameSaved(before.records[size_t(i)], table[i])) continue;
    was.push_back(StateOf(i, before.records[size_t(i)]));
    is.push_back(StateOf(i, table[i]));
    changed << i;
  }
  const bool reordered = before.order != table.StackingOrder();
  // Nothing changed: no step, no signals, and false.
  if (changed.isEmpty() && !reordered) return false;
  // Brought to the front only: the views redraw, but there is no step.
  if (!changed.isEmpty())
    undo_.push(new TableStep(*this, name, std::move(was), std::move(is), before.order, table.StackingOrder()));
  Announce(changed);
  // edited goes out only when a step was pushed, with the index after the push.
  if (!changed.isEmpty()) emit edited(undo_.index(), false);
  return true;
}

// While a run goes the edited program is not shown, and nothing edits it.
template <typename EditFn>
bool ProgramDocument::Edit(const QString& name, EditFn edit) {
  // While running the lambda never runs, so callers' result variables keep their starting values:
  // Delete returns false and AddAfter an Error with no message.
  if (running_) return false;
  const Snapshot before = Take();
  edit(program_.tasks);
  return Record(before, name);
}

void ProgramDocument::Announce(const QList<int>& changed) {
  emit slotsChanged(changed);
  // Compared with the last announced set, so a selection change from any route, such as an undo
  // freeing a selected slot, is reported.
  std::vector<int> now = program_.tasks.SelectedSlots();
  if (now != selected_) {
    selected_ = std::move(now);
    emit selectionChanged(Selected());
  }
}

// A refusal is shown once the table is known to be unchanged.
namespace {
void Tell(Prompter& prompter, const Status& done) {
  // Only failures with text are shown; a refusal with an empty message stays silent.
  if (!done.ok() && !done.message().isEmpty()) prompter.Message(kAppTitle, done.message());
}
}  // namespace

void ProgramDocument::Add(Prompter& prompter, std::optional<QPointF> centre) {
  Status done = Ok();
  Edit(QStringLiteral("命令の追加"), [&](TaskTable& t) {
    if (!centre) {
      done = t.AddTask();
      return;
    }
    // The centre becomes a top-left corner by going back half a box's width and height.
    QPointF near = *centre - QPointF(kBoxWidth / 2.0, kBoxHeight / 2.0);
    QRectF chosen;
    // A null QRectF united with a box gives that box, so chosen is the union of the selected
    // boxes.
    for (int slot : t.SelectedTasks()) chosen |= QRectF(t[slot].left, t[slot].top, kBoxWidth, kBoxHeight);
    // With a selection, the new task goes below its union's bottom-left, kClearance lower.
    if (!chosen.isNull()) near = {chosen.left(), chosen.bottom() + TaskTable::kClearance};
    done = t.AddTaskNear(near);
  });
  Tell(prompter, done);
}

Result<int> ProgramDocument::AddAfter(int slot, Prompter& prompter) {
  Result<int> added = Error{};
  Edit(QStringLiteral("選択したタスクの後に追加"), [&](TaskTable& table) { added = table.AddAfter(slot); });
  Tell(prompter, added.status());
  // Selecting happens after Edit, so it is not part of the step.
  if (added) Select(*added);
  return added;
}

bool ProgramDocument::Delete(Prompter& prompter) {
  // Starts false, so a refused edit reports no deletion.
  Result<bool> deleted = false;
  Edit(QStringLiteral("命令を削除する"), [&](TaskTable& t) { deleted = t.DeleteSelected(); });
  Tell(prompter, deleted.status());
  return deleted.ok() && *deleted;
}

void ProgramDocument::Detach(Prompter& prompter) {
  Status done = Ok();
  Edit(QStringLiteral("ジョイントを外す"), [&](TaskTable& t) { done = t.DetachSelected(); });
  Tell(prompter, done);
}

void ProgramDocument::SetText(int slot, const QString& text) {
  // A slot outside the table is ignored before any snapshot is taken.
  if (slot < 0 || slot >= kSlotCount) return;
  Edit(QStringLiteral("命令の変更"), [&](TaskTable& t) { t[slot].text = text; });
}

QString ProgramDocument::CopyText() const {
  if (running_) return {};  // the field shows the run's program, not the selection
  const TaskClip clip = CopyTasks(program_.tasks, program_.tasks.SelectedSlots());
  return clip.empty() ? QString() : ClipText(clip);
}

Result<QList<int>> ProgramDocument::PasteClip(const TaskClip& clip, QPointF where, const QString& name) {
  if (running_) return Error{};
  Result<std::vector<int>> pasted = Error{};
  // FreePlace picks the corner, from where downward, where the clip overlaps no box.
  Edit(name, [&](TaskTable& t) { pasted = PasteTasks(t, clip, FreePlace(t, clip, where)); });
  if (!pasted) return Error{pasted.message()};
  const QList<int> taken(pasted->begin(), pasted->end());
  // The pasted slots become the selection outside the step.
  SelectSlots(taken);
  return taken;
}

Result<QList<int>> ProgramDocument::Paste(const QString& text, QPointF where) {
  if (running_) return Error{};
  const Result<TaskClip> clip = ReadClipText(text);
  if (!clip) return Error{clip.message()};
  return PasteClip(*clip, where, QStringLiteral("貼り付け"));
}

Result<QString> ProgramDocument::Cut() {
  if (running_) return Error{};
  const TaskClip clip = CopyTasks(program_.tasks, program_.tasks.SelectedSlots());
  if (clip.empty()) return Error{};
  std::vector<int> copied;
  // Entries whose source is negative go into the text but have no slot to remove.
  for (const ClipTask& c : clip)
    if (c.source >= 0) copied.push_back(c.source);
  Status removed = Ok();
  Edit(QStringLiteral("切り取り"), [&](TaskTable& t) { removed = RemoveTasks(t, copied); });
  // If the removal fails, the error is returned and no text.
  if (!removed.ok()) return Error{removed.message()};
  return ClipText(clip);
}

Result<QList<int>> ProgramDocument::Duplicate() {
  const TaskClip clip = CopyTasks(program_.tasks, program_.tasks.SelectedSlots());
  const std::optional<QPointF> below = BelowSelection();
  // Needs both something to copy and a used selected box to go below.
  if (clip.empty() || !below) return Error{};
  return PasteClip(clip, *below, QStringLiteral("複製"));
}

std::optional<QPointF> ProgramDocument::BelowSelection() const {
  constexpr float kGap = 16;  // as between a task and the one added after it
  std::optional<QPointF> below;
  for (int slot : program_.tasks.SelectedSlots()) {
    const TaskRecord& r = program_.tasks[slot];
    if (r.Free()) continue;
    // Rounded to whole units. Boxes at left 10.4 and 50 give x 10; y is the largest of top plus
    // box height plus 16 over the boxes.
    const QPointF under(std::round(r.left), std::round(r.top + kBoxHeight + kGap));
    // The smallest x and largest y over all boxes: below them all, at the leftmost box.
    below = below ? QPointF(std::min(below->x(), under.x()), std::max(below->y(), under.y())) : under;
  }
  return below;
}

bool ProgramDocument::ReplaceTexts(const QList<QPair<int, QString>>& texts) {
  // True only when a saved field changed, so replacing a text with itself gives false.
  return Edit(QStringLiteral("置換"), [&](TaskTable& t) {
    for (const auto& [slot, text] : texts)
      if (slot >= 0 && slot < kSlotCount && !t[slot].Free() && !text.isEmpty()) t[slot].text = text;
  });
}

// ---- Building chains ----

bool ProgramDocument::DeleteSelection(Prompter& prompter) {
  Result<bool> deleted = false;
  Edit(QStringLiteral("削除してつなぐ"), [&](TaskTable& t) { deleted = t.DeleteAndJoinSelection(); });
  Tell(prompter, deleted.status());
  return deleted.ok() && *deleted;
}

bool ProgramDocument::InsertIntoLink(int slot, int from) {
  if (running_) return false;
  // Inside a gesture the change goes straight to the table with no step of its own; the gesture's
  // step is renamed, so EndGesture records it as this edit.
  if (gesture_) {
    const int own_joint = program_.tasks.Next(slot);  // freed when it is one
    if (!program_.tasks.InsertIntoLink(slot, from)) return false;
    gesture_name_ = QStringLiteral("リンクに挿入");
    QList<int> changed{slot, from};
    // The joint that Next found is announced as well.
    if (own_joint >= 0) changed << own_joint;
    emit slotsChanged(changed);
    return true;
  }
  bool inserted = false;
  Edit(QStringLiteral("リンクに挿入"), [&](TaskTable& t) { inserted = t.InsertIntoLink(slot, from); });
  return inserted;
}

void ProgramDocument::MoveSelectionBy(QPointF offset) {
  // A null offset changes nothing and makes no step.
  if (running_ || offset.isNull()) return;
  if (!gesture_) {
    Edit(QStringLiteral("タスクの移動"), [&](TaskTable& t) { t.MoveSelectionBy(offset); });
    return;
  }
  // Inside a gesture every move is announced; the step comes at its end.
  if (!program_.tasks.MoveSelectionBy(offset)) return;
  // Announces the slots the move covered, as SelectedTasks gives them.
  const std::vector<int> moved = program_.tasks.SelectedTasks();
  emit slotsChanged(QList<int>(moved.begin(), moved.end()));
}

bool ProgramDocument::Tidy() {
  bool moved = false;
  Edit(QStringLiteral("整列"), [&](TaskTable& t) { moved = t.Tidy(); });
  return moved;
}

void ProgramDocument::ShiftView(QPointF offset) {
  if (offset.isNull()) return;
  // The table stores float positions.
  const float dx = float(offset.x()), dy = float(offset.y());
  // During a run the view follows the run's program; the edited one comes
  // back where it was.
  TaskTable& table = run_program_ ? run_program_->tasks : program_.tasks;
  QList<int> moved;
  // Free slots stay where they are.
  for (int i = 0; i < kSlotCount; ++i) {
    TaskRecord& r = table[i];
    if (r.Free()) continue;
    r.left += dx;
    r.top += dy;
    moved << i;
  }
  // Only the edited program's history moves; during a run the copy is shifted and the stack left
  // alone.
  if (!run_program_) {
    // Every step moves along, so undo keeps the boxes where they stand
    // relative to each other; the stack itself does not change.
    for (int i = 0; i < undo_.count(); ++i)
      if (auto* step = dynamic_cast<const TableStep*>(undo_.command(i))) const_cast<TableStep*>(step)->Shift(offset);
    // So does the start of a gesture: its step records only what it moved.
    if (gesture_)
      for (TaskRecord& r : gesture_->records)
        if (!r.Free()) {
          r.left += dx;
          r.top += dy;
        }
  }
  // No Record, so no step and the unsaved mark is untouched.
  Announce(moved);
}

void ProgramDocument::BeginGesture() {
  // A second BeginGesture keeps the first snapshot; while running no gesture starts.
  if (gesture_ || running_) return;
  // The step's default name; InsertIntoLink may replace it before the end.
  gesture_ = Take();
  gesture_name_ = QStringLiteral("タスクの移動");
}

void ProgramDocument::MoveTo(int slot, QPointF top_left) {
  if (slot < 0 || slot >= kSlotCount) return;
  auto move = [&](TaskTable& t) {
    // Bringing the box to the front changes the stacking order, which the step also records.
    t.BringToFront(slot);
    t[slot].left = float(top_left.x());
    t[slot].top = float(top_left.y());
  };
  if (!gesture_) {
    Edit(QStringLiteral("タスクの移動"), move);
    return;
  }
  // Inside a gesture every move is announced; the step comes at its end.
  move(program_.tasks);
  emit slotsChanged({slot});
}

bool ProgramDocument::Attach(int joint, int target) {
  // No running_ check is needed here: no gesture starts while running, BeginRun ends any gesture,
  // and outside one Edit refuses.
  if (gesture_) {
    if (!program_.tasks.AttachJoint(joint, target)) return false;
    emit slotsChanged({joint, target});
    return true;
  }
  bool attached = false;
  Edit(QStringLiteral("ジョイントの接続"), [&](TaskTable& t) { attached = t.AttachJoint(joint, target); });
  return attached;
}

void ProgramDocument::EndGesture() {
  if (!gesture_) return;
  // The snapshot is moved out and gesture_ cleared before Record, so InGesture is false while
  // Record pushes its step and announces; a gesture that changed nothing pushes no step.
  const Snapshot before = std::move(*gesture_);
  gesture_.reset();
  Record(before, gesture_name_);
}

void ProgramDocument::Select(int slot) {
  if (running_) return;
  program_.tasks.Select(slot);
  // An empty changed list: views hear slotsChanged with no slots, and selectionChanged only if the
  // set moved.
  Announce({});
}

QList<int> ProgramDocument::SelectedSlots() const {
  const std::vector<int> selected = program_.tasks.SelectedSlots();
  return QList<int>(selected.begin(), selected.end());
}

void ProgramDocument::SelectSlots(const QList<int>& chosen) {
  if (running_) return;
  // Cleared first, so the selection ends up as exactly the chosen slots.
  program_.tasks.ClearHighlight();
  for (int slot : chosen) program_.tasks.SetSelected(slot, true);
  Announce({});
}

void ProgramDocument::SetSelected(int slot, bool selected) {
  if (running_) return;
  program_.tasks.SetSelected(slot, selected);
  Announce({});
}

void ProgramDocument::SelectAll() {
  if (running_) return;
  for (int i = 0; i < kSlotCount; ++i) program_.tasks.SetSelected(i, true);
  Announce({});
}

void ProgramDocument::SelectChains() {
  if (running_) return;
  TaskTable& t = program_.tasks;
  for (int slot : t.SelectedSlots())
    for (int next = t.Next(slot); next >= 0 && !t[next].highlighted && !t[next].Free(); next = t.Next(next))
      t.SetSelected(next, true);
  Announce({});
}

void ProgramDocument::ResetFreeSlots() {
  if (running_) return;  // the run's program is the run's alone
  TaskTable& t = program_.tasks;
  QList<int> reset;
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = t[i];
    // Only slots that differ from a reset slot (place 0,0, link "-1", no highlight) are collected,
    // so nothing is announced when the reset would change nothing.
    if (r.Free() && (r.left != 0 || r.top != 0 || r.link != QStringLiteral("-1") || r.highlighted)) reset << i;
  }
  if (reset.isEmpty()) return;
  t.ResetFreeSlots();
  Announce(reset);
}

void ProgramDocument::SetPath(const QString& path) {
  program_.SetPath(path);
  emit pathChanged(path);
}

void ProgramDocument::StartAfresh() {
  // Clearing then setting clean makes the current state the saved one; cleanChanged emits
  // modifiedChanged when that flips.
  undo_.clear();
  undo_.setClean();
  emit tableReset();
  Announce({});
}

Status ProgramDocument::Load(const QString& path) {
  // A failed read returns before the path or the stack is touched.
  if (Status read = ReadProgramFile(program_.tasks, path); !read.ok()) return read;
  SetPath(path);
  StartAfresh();
  return Ok();
}

Status ProgramDocument::Restore(const QByteArray& bytes, const QString& path) {
  if (Status read = ParseProgram(bytes, program_.tasks); !read.ok()) return read;
  SetPath(path.isEmpty() ? Program::kUntitled : path);
  StartAfresh();
  // resetClean leaves no clean index, so Modified stays true until a save.
  undo_.resetClean();  // unsaved, with nothing to undo
  return Ok();
}

void ProgramDocument::New() {
  program_.tasks.ResetToInitial();
  SetPath(Program::kUntitled);
  StartAfresh();
}

Status ProgramDocument::SaveTo(const QString& path) {
  if (Status written = WriteProgramFile(program_.tasks, path); !written.ok()) return written;
  // pathChanged is emitted only for a new path.
  if (path != program_.path()) SetPath(path);
  undo_.setClean();
  return Ok();
}

Program& ProgramDocument::BeginRun() {
  // Any gesture in progress is recorded on the edited program before it is copied.
  EndGesture();
  emit runStarting();
  // The copy takes table and path; from here the run changes only the copy.
  run_program_ = std::make_unique<Program>(program_);
  run_program_->tasks.ClearHighlight();  // the selection is the editor's
  running_ = true;
  chained_ = false;
  emit runningChanged(true);
  emit tableReset();
  emit shownProgramChanged(run_program_->path());
  return *run_program_;
}

void ProgramDocument::RunReached(int slot) {
  if (!running_) return;
  running_slot_ = slot;
  // A running timer is left alone, so a burst of calls gives one announcement.
  if (!running_task_timer_.isActive()) running_task_timer_.start();
}

void ProgramDocument::RunProgramReplaced() {
  if (!running_) return;
  chained_ = true;
  emit tableReset();
  emit shownProgramChanged(run_program_->path());
}

void ProgramDocument::EndRun() {
  if (!running_) return;
  // Stopped first, so no runningTaskChanged arrives after the run.
  running_task_timer_.stop();
  running_ = false;
  chained_ = false;
  // With the copy gone, shown() is the edited table again, untouched by the run's view shifts.
  run_program_.reset();
  emit runningChanged(false);
  emit tableReset();
  emit shownProgramChanged(program_.path());
  // The selection is announced again, since the run showed none.
  Announce({});
}

void ProgramDocument::AnnounceReset() {
  // Both signals together: views reread the table and the selection is checked again.
  emit tableReset();
  Announce({});
}
