#pragma once
#include <QCoreApplication>
#include <QDialog>
#include <functional>
#include <optional>

#include "interpreter/run.h"

class DataStore;
class RunControl;
class Screen;
class VariableTable;

// What the window behind a run still takes during it (`paused`: the run is
// paused), besides its keys, which go to the run.
using LetThrough = std::function<bool(const QObject* watched, const QEvent& event, bool paused)>;

// How large the run window shows the 640 x 480 screen: whole multiples of
// its pixels, or as large as the screen allows.
enum class RunScale { kSingle, kDouble, kFullScreen };

// The window of one run (object name DialogRUN). It shows the drawing
// surface, or the display copy in front of it when the screen is not
// refreshed automatically, and below it a control bar: pause and resume
// (F8), one step (F10), one task back or forward in the run's history while
// paused (Shift+F10, Shift+F11), the speed, the view size (Alt+Enter for the whole
// screen), 画面の自動更新 and the task being executed. Its 10 ms timer starts the run loop
// once; closing it clears the run flag, except during a pause of HLT.
class RunWindow : public QDialog {
  Q_OBJECT
 public:
  // `pads` and `keys` belong to the main window and outlive the run; `folder`
  // is Tavrin's own folder, where the run's task texts find their files.
  RunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
            bool auto_refresh, const QString& folder, QWidget* parent);
  ~RunWindow() override;

  Screen& screen();
  RunContext& run();
  // Pause, step, speed and breakpoints of this run.
  RunControl& control();

  RunScale scale() const;
  void SetScale(RunScale scale);
  // The ×1 view drawn at `scale` (kMinShrink up to 1) of its size, for a
  // screen too small for the editor and the whole picture side by side.
  static constexpr double kMinShrink = 0.5;
  void ShrinkSingleView(double scale);
  double single_view_shrink() const;
  // The window's name while the run goes (empty: 実行画面); pausing and
  // stepping back add the state to it.
  void SetTitle(const QString& title);

  // The slot that Ctrl+F10 (ここまで実行) runs to, -1 for none (a beep).
  std::function<int()> run_to_slot;
  LetThrough lets_through;

 signals:
  // The user changed 画面の自動更新 in the control bar.
  void autoRefreshChanged(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Start();
  QWidget* BuildControlBar();
  void ShowState();
  void ShowCurrentTask();
  void RunToSelected();
  // 1つ戻る and 1つ進む: walks the paused run's history.
  void Walk(bool back);

  struct Impl;
  Impl* impl_;
};

// Where a run window whose frame has the size `frame` stands beside its
// owner's frame `owner` within the screen's free area `room`: to the right
// of the owner, else below it; nullopt when neither fits (the window is then
// centred over its owner).
std::optional<QPoint> PlaceRunWindow(const QRect& owner, QSize frame, const QRect& room);
// The largest shrink of the ×1 view (up to 1, at least
// RunWindow::kMinShrink) at which the run window fits to the right of or
// below `owner` within `room`, when its other parts take `chrome` around
// the picture and its bar needs `min_width`; nullopt when none fits.
std::optional<double> SingleViewShrink(const QRect& owner, QSize chrome, int min_width, const QRect& room);

// What the editor lends a run: which slots hold breakpoints, where to bring
// a task into view while the run is slow enough to follow (and when it
// stops or fails), clear of `covered`, the run window's frame on the
// screen, and whom to tell
// of every task and of a merge that replaced the program.
struct RunHooks {
  std::function<bool(int slot)> is_breakpoint;
  // True when the task stands clear of `covered`.
  std::function<bool(int slot, const QRect& covered)> follow;
  std::function<void(int slot)> task;
  std::function<void()> program_replaced;
  std::function<void(bool on)> auto_refresh_changed;
  // Run to here: the slot where the run pauses once (-1: none), and the
  // slot that Ctrl+F10 during the run runs to (-1: none).
  int run_to = -1;
  std::function<int()> run_to_slot;
  LetThrough lets_through;
  QString title;  // the window's name (empty: 実行画面)
};

// How a run ended: the task that reported a run-time error (-1 for none),
// with its message.
struct RunOutcome {
  int failed_slot = -1;
  QString failure;
};

// Opens the run window for the program beside the main window and returns
// when the run has ended and the window is gone. The run works on `program`
// (the editor lends it a copy of its own) and may replace it by a merge. While it runs, the editor
// takes no input but what `hooks.lets_through` allows.
RunOutcome OpenRunWindow(Program& program, VariableTable& variables, DataStore& data, PadRecords& pads, KeyState& keys,
                         bool auto_refresh, const QString& folder, QWidget* parent, const RunHooks& hooks = {});
