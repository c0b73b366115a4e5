#pragma once
#include <QImage>
#include <QMdiSubWindow>
#include <QPointF>
#include <QRegion>
#include <QStaticText>
#include <QTimer>
#include <array>
#include <functional>

#include "model/task_table.h"

class ProgramDocument;
class QScrollBar;

// The canvas of the task field: one painted surface that draws every box in
// the table's stacking order above the links. Selecting, dragging, panning
// and dropping joints all happen here, through the document; positions live
// in the table itself. It draws the program the document shows: during a
// run, the run's own program with its executing task red.
class TaskField : public QWidget {
  Q_OBJECT
 public:
  explicit TaskField(ProgramDocument& document, QWidget* parent = nullptr);

  // Called after a press selected a slot (the palette follows the selection).
  std::function<void(int slot)> on_select;
  // Called for a double-click on a box.
  std::function<void(int slot)> on_open;

  // The box a drop of the dragged joint would attach to, -1 when none.
  int DropTarget() const { return drop_target_; }

  // Whether a slot holds a breakpoint (a red dot at its box's corner).
  std::function<bool(int slot)> has_breakpoint;
  // The breakpoints changed: their dots are drawn again.
  void BreakpointsChanged() { Invalidate(); }

  // Whether a slot's task matches the find bar's search (outlined).
  std::function<bool(int slot)> is_found;
  // The matches changed: their outlines are drawn again.
  void FoundChanged() { update(); }

  // The slot whose box lies on top at the point, -1 when none.
  int BoxAt(QPointF point) const;
  // The periodic refresh: resets freed slots and moves the markers.
  void Refresh();
  // Paint events so far and the area the last one painted (for tests).
  int PaintCount() const { return paint_count_; }
  const QRegion& LastPainted() const { return last_painted_; }

  // Moves the drawing so that the box of the slot stands in the middle of
  // the canvas, as a change of view (no undo step, so a run leaves the stack
  // alone); nothing moves while the box is wholly in view.
  void ShowTask(int slot);

  static QPointF Centre(const TaskRecord& r) { return {r.left + kBoxWidth / 2.0, r.top + kBoxHeight / 2.0}; }
  // Where the box of a used slot of the program shown lies on the canvas.
  QRectF BoxArea(int slot) const;
  // The program shown: the edited one, or the one a run executes.
  const TaskTable& Shown() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The scene (links and boxes, without markers) is kept in an image and
  // redrawn only where the document says something changed.
  void SlotsChanged(const QList<int>& changed);
  void Invalidate();
  void ComposeScene(const QRegion& region);
  void TakeDrawnState(const QRegion* composed);
  const QImage& BoxImage(int slot);
  const QRegion& BoxesRegion();
  QRectF MarkerRect(int slot) const;
  void DrawMarkers(QPainter& painter, const QRegion& exposed);
  void DrawDropTarget(QPainter& painter);
  void DrawFound(QPainter& painter, const QRegion& exposed);
  int FindDropTarget(int joint) const;
  void Drop(int joint);

  ProgramDocument& document_;
  QTimer refresh_;
  int pressed_ = -1;  // the box a press started on
  int drop_target_ = -1;
  bool panning_ = false;
  QPointF pan_origin_;
  QFont font_;
  // Each box drawn once, kept while its text and colour stay the same.
  struct Box {
    QString text;
    bool red = false;
    bool breakpoint = false;
    QImage image;
  };
  std::array<Box, kSlotCount> boxes_;
  QImage scene_;
  bool scene_whole_ = false;  // false: the whole scene is to be drawn again
  QRegion scene_dirty_;
  // What the scene shows of each slot: its box and its link's extent.
  std::array<QRectF, kSlotCount> drawn_box_{};
  std::array<QRectF, kSlotCount> drawn_link_{};
  std::array<int, kSlotCount> drawn_target_{};
  std::array<bool, kSlotCount> drawn_red_{};
  std::array<QString, kSlotCount> drawn_text_{};
  QRegion boxes_region_;
  bool boxes_region_valid_ = false;
  // The markers' place along their links (0..1) and where they were drawn.
  double marker_phase_ = 0;
  std::array<QRectF, kSlotCount> marker_rect_{};
  int paint_count_ = 0;
  QRegion last_painted_;
};

// Window_TaskField: the MDI child around the canvas. It lives as long as the
// application; a close request is refused with a beep.
class TaskFieldWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  TaskFieldWindow(ProgramDocument& document, std::function<void()> beep, QWidget* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;
  TaskField* field() const { return field_; }
  QScrollBar* horizontalBar() const { return bars_[0]; }
  QScrollBar* verticalBar() const { return bars_[1]; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Scroll bars, shown while boxes lie outside the canvas. The canvas has no
  // view offset of its own: scrolling pans every box, as a drag on the
  // empty canvas does (a change of view, not an edit).
  void FollowBoxes();
  void Scrolled(int bar, int value);

  ProgramDocument& document_;
  TaskField* field_;
  QScrollBar* bars_[2] = {};
  int shown_value_[2] = {};
  bool following_ = false;
  std::function<void()> beep_;
};
