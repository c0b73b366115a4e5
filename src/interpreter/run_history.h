#pragma once
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "interpreter/variables.h"

struct RunContext;

// A first-in first-out ring of plain items, addressed by positions counted
// from the first item ever added: a position stays valid until its item is
// dropped, and a full ring doubles.
template <typename T>
class Fifo {
 public:
  uint64_t begin() const { return begin_; }
  uint64_t end() const { return end_; }
  size_t size() const { return size_t(end_ - begin_); }
  bool empty() const { return end_ == begin_; }
  T& operator[](uint64_t position) { return ring_[size_t(position) & (ring_.size() - 1)]; }
  const T& operator[](uint64_t position) const { return ring_[size_t(position) & (ring_.size() - 1)]; }
  T& back() { return (*this)[end_ - 1]; }
  void push_back(const T& item) {
    if (size() == ring_.size()) Grow();
    (*this)[end_++] = item;
  }
  void append(const T* items, size_t count) {
    while (size() + count > ring_.size()) Grow();
    for (size_t i = 0; i < count; ++i) (*this)[end_++] = items[i];
  }
  void pop_front(size_t count = 1) { begin_ += std::min<uint64_t>(count, size()); }
  void clear() { begin_ = end_; }
  size_t bytes() const { return ring_.size() * sizeof(T); }

 private:
  void Grow() {
    std::vector<T> bigger(std::max<size_t>(16, ring_.size() * 2));
    for (uint64_t p = begin_; p < end_; ++p) bigger[size_t(p) & (bigger.size() - 1)] = (*this)[p];
    ring_.swap(bigger);
  }

  std::vector<T> ring_;  // a power of two long
  uint64_t begin_ = 0, end_ = 0;
};

// What the last tasks of a run changed, so that a paused run can be looked
// at as it stood before any of them: the variables, the data store rows, the
// current task, the call stack, the data line and the picture last shown.
// Recording costs a few plain words per task: replaced texts are copied into
// one character store, so the tables keep writing numbers in place. Only the
// last kMaxTasks tasks and kMaxBytes are kept, oldest first out. Walking is
// for looking: the run goes on only from the present.
class RunHistory : public TableJournal {
 public:
  static constexpr size_t kMaxTasks = 10000;
  static constexpr size_t kMaxBytes = size_t(64) << 20;

  explicit RunHistory(size_t max_tasks = kMaxTasks, size_t max_bytes = kMaxBytes);

  // The run loop's hooks around every task.
  void TaskBegins(int slot) {
    // Walking ends before the run goes on; a task that began in the past
    // would write a second future.
    if (behind_) return;
    tasks_.push_back({slot, 0, next_frame_ - 1});
    open_ = true;
  }
  // Inline, as it runs after every task: the common case (no call, no data
  // line moved, nothing to drop) is a few comparisons.
  void TaskEnds(const std::vector<int>& call_stack, const QString& data_line) {
    if (!open_) return;
    open_ = false;
    if (call_stack != stack_seen_ || (!data_line.isSharedWith(data_line_seen_) && data_line != data_line_seen_))
      Moved(call_stack, data_line);
    if (tasks_.size() > max_tasks_ + kDropBatch || ++unweighed_ >= 64) Trim();
  }
  // What the user saw at `now_ms`, kept until no task before it is
  // remembered. Pictures are kept at most every kFrameEveryMs: each one held
  // is a new surface for the run to draw on, and ten a second show a run
  // well enough when walking back.
  static constexpr uint32_t kFrameEveryMs = 100;
  void FramePresented(const QImage& frame, uint32_t now_ms);
  // A merge replaced the program: its slots mean nothing any more.
  void Forget();

  // TableJournal: told by the tables before every change.
  void ValueChanging(int row, const QString& value) override;
  void VariableAdded() override;
  void DataAdded() override;

  // Tasks remembered, and how many of them the view stands before.
  size_t tasks() const { return std::min(tasks_.size(), max_tasks_); }
  size_t behind() const { return behind_; }
  // Memory held, roughly.
  size_t bytes() const;
  // One task back or forward: the run's variables, data, slot, call stack
  // and data line become what they were then. False when there is no
  // further step that way.
  bool Back(RunContext& run);
  bool Forward(RunContext& run);
  // Walks forward to the present; the run may then go on.
  void ReturnToPresent(RunContext& run);
  // The picture as the user saw it at the point walked to (null when it is
  // no longer remembered or the view stands in the present).
  QImage Picture() const;

 private:
  enum class Kind : uint8_t { kValue, kVariableAdded, kDataAdded, kCallStack, kDataLine };
  // One change, as the value it replaced: characters in texts_ (a value,
  // the data line) or a stack in stacks_.
  struct Change {
    Kind kind;
    int row;  // kValue: the variable's row
    uint32_t length;
    uint64_t at;  // position in texts_ or stacks_
  };
  struct Task {
    int slot;
    uint32_t changes;  // the task's changes, which follow its predecessor's
    uint64_t frame;    // the frame shown when the task began (0: none yet)
  };
  struct Frame {
    uint64_t id;
    QImage image;
  };

  // Tasks beyond the bound are dropped this many at a time (walking never
  // goes past the bound).
  static constexpr size_t kDropBatch = 256;
  void Moved(const std::vector<int>& call_stack, const QString& data_line);
  void Trim();
  void AddText(Kind kind, int row, QStringView text);
  QString TextOf(const Change& change) const;
  void DropOldest();
  void MoveRedBox(RunContext& run, int slot);

  size_t max_tasks_, max_bytes_;
  Fifo<Task> tasks_;
  Fifo<Change> changes_;
  Fifo<char16_t> texts_;
  std::deque<std::vector<int>> stacks_;
  uint64_t stacks_dropped_ = 0;
  std::deque<Frame> frames_;
  size_t frame_bytes_ = 0;
  uint64_t next_frame_ = 1;
  uint32_t last_kept_ms_ = 0;
  bool open_ = false;       // between TaskBegins and TaskEnds
  uint32_t unweighed_ = 0;  // tasks ended since the bytes were last counted

  // Walking: the tasks stepped back over, and what they had made, last
  // first, for the way forward.
  size_t behind_ = 0;
  uint64_t walked_to_ = 0;  // the changes before this position stand
  int present_slot_ = 0;
  std::vector<QString> ahead_texts_;
  std::vector<std::vector<int>> ahead_stacks_;

  // What the run held when the last task ended; a task that leaves them
  // otherwise adds a change.
  std::vector<int> stack_seen_;
  QString data_line_seen_ = QStringLiteral("1");
};
