/*
 * Keeps, task by task, the old values each task overwrote, so that a paused run can be walked back
 * and forward again. Each kept task counts its entries in changes_. Value and data-line entries
 * point into the flat UTF-16 store texts_, call-stack entries point into stacks_, and pictures sit
 * in frames_ by id. Back undoes one task's entries and parks the newer values on the ahead stacks;
 * Forward pops them to redo that task.
 */
#include "interpreter/run_history.h"

#include <algorithm>
#include <utility>

#include "interpreter/run.h"

// A limit of 0 is raised to 1, so the count loop in Trim always leaves one task.
RunHistory::RunHistory(size_t max_tasks, size_t max_bytes)
    : max_tasks_(std::max<size_t>(max_tasks, 1)), max_bytes_(max_bytes) {}

void RunHistory::Moved(const std::vector<int>& call_stack, const QString& data_line) {
  if (call_stack != stack_seen_) {
    // The index counts every stack ever dropped, so it stays valid as older stacks leave the
    // front; the stack stored is the one from before this change.
    changes_.push_back({Kind::kCallStack, 0, 0, stacks_dropped_ + stacks_.size()});
    stacks_.push_back(std::exchange(stack_seen_, call_stack));
    ++tasks_.back().changes;
  }
  if (data_line != data_line_seen_)
    AddText(Kind::kDataLine, 0, std::exchange(data_line_seen_, data_line));
  else
    data_line_seen_ = data_line;  // equal: share its characters for the quick test
}

void RunHistory::Trim() {
  while (tasks_.size() > max_tasks_) DropOldest();
  // Counting the bytes now and then is enough: a task adds little.
  if (unweighed_ < 64) return;
  // FramePresented sets unweighed_ to 64 to force this weighing; the last task stays whatever the
  // byte count.
  unweighed_ = 0;
  while (tasks_.size() > 1 && bytes() > max_bytes_) DropOldest();
}

void RunHistory::FramePresented(const QImage& frame, uint32_t now_ms) {
  if (behind_) return;  // the past is being shown, not made
  // Every presented frame takes an id, kept or not, so a task's frame id can fall between kept
  // pictures.
  const uint64_t id = next_frame_++;
  // The gap is taken unsigned, so a wrapped clock still gives a small gap: last kept 4294967290
  // and now 10 give 16.
  if (!frames_.empty() &&
      (frames_.back().image.cacheKey() == frame.cacheKey() || uint32_t(now_ms - last_kept_ms_) < kFrameEveryMs))
    return;  // walking back shows the last picture kept before it
  last_kept_ms_ = now_ms;
  frames_.push_back({id, frame});
  frame_bytes_ += size_t(frame.sizeInBytes());
  unweighed_ = 64;  // a picture weighs as much as many tasks: count at the next end
}

void RunHistory::Forget() {
  tasks_.clear();
  changes_.clear();
  texts_.clear();
  // Advancing the count keeps later call-stack indices absolute after the clear.
  stacks_dropped_ += stacks_.size();
  stacks_.clear();
  frames_.clear();
  frame_bytes_ = 0;
  open_ = false;
  behind_ = 0;
  ahead_texts_.clear();
  ahead_stacks_.clear();
}

void RunHistory::ValueChanging(int row, const QString& value) {
  if (!open_) return;
  // A value written again by the same task: the first old value is the one
  // to put back.
  if (tasks_.back().changes > 0 && changes_[changes_.end() - 1].kind == Kind::kValue &&
      changes_[changes_.end() - 1].row == row)
    return;
  // Only the previous entry is compared: writes to rows 3, 4 and 3 log three old values, and
  // undoing them newest first still leaves row 3 as it was before the task.
  AddText(Kind::kValue, row, value);
}

void RunHistory::VariableAdded() {
  if (!open_) return;
  changes_.push_back({Kind::kVariableAdded, 0, 0, 0});
  ++tasks_.back().changes;
}

void RunHistory::DataAdded() {
  if (!open_) return;
  changes_.push_back({Kind::kDataAdded, 0, 0, 0});
  ++tasks_.back().changes;
}

void RunHistory::AddText(Kind kind, int row, QStringView text) {
  // The offset is texts_'s end position, which TextOf and DropOldest read against the store's
  // moving front.
  changes_.push_back({kind, row, uint32_t(text.size()), texts_.end()});
  texts_.append(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
  ++tasks_.back().changes;
}

QString RunHistory::TextOf(const Change& change) const {
  QString text(qsizetype(change.length), Qt::Uninitialized);
  for (uint32_t i = 0; i < change.length; ++i) text[i] = QChar(texts_[change.at + i]);
  return text;
}

size_t RunHistory::bytes() const {
  return tasks_.bytes() + changes_.bytes() + texts_.bytes() + stacks_.size() * sizeof(std::vector<int>) + frame_bytes_;
}

// The oldest task's entries are the first `count` in changes_; its texts end where its last text
// entry ends, and a task with no texts pops none.
void RunHistory::DropOldest() {
  const uint32_t count = tasks_[tasks_.begin()].changes;
  uint64_t texts_end = texts_.begin();
  for (uint32_t i = 0; i < count; ++i) {
    const Change& change = changes_[changes_.begin() + i];
    if (change.kind == Kind::kValue || change.kind == Kind::kDataLine) texts_end = change.at + change.length;
    if (change.kind == Kind::kCallStack) {
      stacks_.pop_front();
      ++stacks_dropped_;
    }
  }
  changes_.pop_front(count);
  texts_.pop_front(size_t(texts_end - texts_.begin()));
  tasks_.pop_front();
  // Frames before the last one kept when the oldest task began are shown
  // no more.
  const uint64_t oldest = tasks_.empty() ? next_frame_ - 1 : tasks_[tasks_.begin()].frame;
  // With kept ids 2, 5 and 9 and oldest 6, the frame with id 2 goes and 5 stays, since 5 is still
  // the last kept at or before 6.
  while (frames_.size() > 1 && frames_[1].id <= oldest) {
    frame_bytes_ -= size_t(frames_.front().image.sizeInBytes());
    frames_.pop_front();
  }
}

void RunHistory::MoveRedBox(RunContext& run, int slot) {
  run.tasks()[run.slot].highlighted = false;
  run.slot = slot;
  run.tasks()[slot].highlighted = true;
}

bool RunHistory::Back(RunContext& run) {
  // Refused while a task is open for recording, and once every kept task has been walked back.
  if (open_ || behind_ >= tasks()) return false;
  if (behind_ == 0) {
    present_slot_ = run.slot;
    walked_to_ = changes_.end();
  }
  const Task& task = tasks_[tasks_.end() - 1 - behind_];
  const uint64_t end = walked_to_;
  walked_to_ -= task.changes;
  // Entries are undone newest first, each pushing the value it displaces so Forward can restore
  // it.
  for (uint64_t at = end; at > walked_to_; --at) {
    const Change& change = changes_[at - 1];
    switch (change.kind) {
      case Kind::kValue: {
        QString value = TextOf(change);
        run.variables.SwapValue(change.row, value);
        ahead_texts_.push_back(std::move(value));
        break;
      }
      case Kind::kVariableAdded: {
        QString key, value;
        run.variables.TakeLastRow(key, value);
        ahead_texts_.push_back(key + value);
        break;
      }
      case Kind::kDataAdded: ahead_texts_.push_back(run.data.TakeLast()); break;
      case Kind::kCallStack:
        ahead_stacks_.push_back(std::exchange(run.call_stack, stacks_[size_t(change.at - stacks_dropped_)]));
        break;
      case Kind::kDataLine: ahead_texts_.push_back(std::exchange(run.data_line, TextOf(change))); break;
    }
  }
  // The red box stands on the task just undone: the run is shown about to execute it again.
  MoveRedBox(run, task.slot);
  ++behind_;
  return true;
}

bool RunHistory::Forward(RunContext& run) {
  if (open_ || behind_ == 0) return false;
  // This is the task last walked back; redoing its entries oldest first pops the ahead stacks in
  // reverse of Back's pushes.
  const uint64_t position = tasks_.end() - behind_;
  const uint64_t begin = walked_to_;
  walked_to_ += tasks_[position].changes;
  for (uint64_t at = begin; at < walked_to_; ++at) {
    const Change& change = changes_[at];
    if (change.kind == Kind::kCallStack) {
      run.call_stack = std::move(ahead_stacks_.back());
      ahead_stacks_.pop_back();
      continue;
    }
    QString text = std::move(ahead_texts_.back());
    ahead_texts_.pop_back();
    switch (change.kind) {
      case Kind::kValue: run.variables.SwapValue(change.row, text); break;
      case Kind::kVariableAdded:
        run.variables.Append(text.left(VariableTable::kKeyWidth), text.mid(VariableTable::kKeyWidth));
        break;
      case Kind::kDataAdded: run.data.Append(text); break;
      case Kind::kDataLine: run.data_line = std::move(text); break;
      case Kind::kCallStack: break;
    }
  }
  --behind_;
  // The red box moves to the next kept task, or to the slot remembered when walking began.
  MoveRedBox(run, behind_ ? tasks_[position + 1].slot : present_slot_);
  return true;
}

void RunHistory::ReturnToPresent(RunContext& run) {
  while (Forward(run)) {
  }
}

QImage RunHistory::Picture() const {
  if (behind_ == 0) return {};
  // The last picture kept at or before the one shown when that task began.
  const uint64_t id = tasks_[tasks_.end() - behind_].frame;
  // The search finds the first kept frame after id, and the one before it is shown: kept ids 2, 5
  // and 9 with id 7 give 5.
  const auto after = std::upper_bound(frames_.begin(), frames_.end(), id,
                                      [](uint64_t wanted, const Frame& frame) { return wanted < frame.id; });
  return id == 0 || after == frames_.begin() ? QImage() : std::prev(after)->image;
}
