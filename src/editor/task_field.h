#pragma once
#include <QImage>
#include <QLineF>
#include <QMdiSubWindow>
#include <QPointF>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "model/task_table.h"

class ProgramDocument;
class QScrollBar;

// The canvas of the task field: one painted surface that draws every box in
// the table's stacking order, joints above the tasks (a joint partly under
// its own task just below it, one wholly under it as a handle) and links as
// arrows above both. Selecting, dragging, panning and dropping joints all happen
// here, through the document; positions live in the table itself (field
// coordinates). The canvas shows them scaled by its zoom, a property of the
// view only. It draws the program the document shows: during a run, the
// run's own program with its executing task red.
//
// The mouse: a press on a box selects it (Ctrl+click adds or takes it out);
// a left drag past the system's drag distance moves the box, or every
// selected box when it is one of them, keeping its offset to the pointer. A
// left drag on the empty field draws a rubber band that selects the boxes
// it touches (with Ctrl, added to the selection). A drag with the middle
// button, or with Space held, pans the view; the wheel scrolls (Shift+wheel
// sideways, Ctrl+wheel zooms).
class TaskField : public QWidget {
  Q_OBJECT
 public:
  explicit TaskField(ProgramDocument& document, QWidget* parent = nullptr);

  // Called after a press selected a slot (the palette follows the selection).
  std::function<void(int slot)> on_select;
  // Called for a double-click on a box.
  std::function<void(int slot)> on_open;
  // A task with no links of its own was dropped onto the link that leaves
  // `from`: true when it was put into that link.
  std::function<bool(int slot, int from)> on_drop_on_link;

  // The box a drop of the dragged joint would attach to, -1 when none.
  int DropTarget() const { return drop_target_; }
  // The link (named by the slot it leaves) a drop of the dragged task would
  // go into, -1 when none.
  int DropLink() const { return drop_link_; }

  // Whether a slot holds a breakpoint (a red dot at its box's corner).
  std::function<bool(int slot)> has_breakpoint;
  // The breakpoints changed: their dots are drawn again.
  void BreakpointsChanged() { Invalidate(); }

  // Lines that a box's tip adds below the task's text (while a run is
  // paused, the values of the variables the task names); none by default.
  std::function<QStringList(const QString& text)> tip_lines;

  // Whether a slot's task matches the find bar's search (outlined).
  std::function<bool(int slot)> is_found;
  // The matches changed: their outlines are drawn again.
  void FoundChanged() { update(); }

  // The slot whose box (or joint handle) lies on top at a point of the
  // canvas, -1 when none.
  int BoxAt(QPointF point) const;
  // The link drawn at (or within a few pixels of) a point of the canvas,
  // named by the slot it leaves; -1 when none.
  int LinkAt(QPointF point) const;
  // The periodic refresh: resets freed slots and moves the markers.
  void Refresh();
  // Paint events so far and the area the last one painted (for tests).
  int PaintCount() const { return paint_count_; }
  const QRegion& LastPainted() const { return last_painted_; }

  // Moves the drawing so that the box of the slot stands in the middle of
  // the canvas, or of `part` of it (canvas pixels) when given, as a change of
  // view (no undo step, so a run leaves the stack alone); nothing moves
  // while the box is wholly in view there. A part too small for the box
  // counts as none.
  void ShowTask(int slot, const QRect& part = {});
  // 全体を表示: every used box in view, zoomed out as far as needed.
  void ShowAll();
  // Moves the view so that a point of the field stands in the middle.
  void CentreOn(QPointF field_point);

  // ---- Zoom: canvas pixels per field unit, 25 % to 200 % ----
  static constexpr double kMinZoom = 0.25;
  static constexpr double kMaxZoom = 2.0;
  double Zoom() const { return zoom_; }
  // Zooms keeping the field point under `anchor` (a canvas point) in place.
  void SetZoom(double zoom, QPointF anchor);
  void SetZoom(double zoom) { SetZoom(zoom, QRectF(rect()).center()); }
  void ZoomIn();
  void ZoomOut();
  // The part of the field the canvas shows, in field coordinates.
  QRectF VisibleArea() const;
  QPointF ToField(QPointF canvas_point) const { return canvas_point / zoom_; }
  QPointF ToCanvas(QPointF field_point) const { return field_point * zoom_; }

  static QPointF Centre(const TaskRecord& r) { return {r.left + kBoxWidth / 2.0, r.top + kBoxHeight / 2.0}; }
  // Where the box of a used slot of the program shown lies on the canvas.
  QRectF BoxArea(int slot) const;
  // The program shown: the edited one, or the one a run executes.
  const TaskTable& Shown() const;

 signals:
  void zoomChanged(double zoom);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // What a left press started.
  enum class Gesture { kNone, kPressed, kMoving, kBand, kPanning };

  // How each slot is drawn, worked out from the whole table.
  struct Layout {
    std::array<int, kSlotCount> owner;         // the task that links to a joint, -1 for none
    std::array<bool, kSlotCount> tucked;       // a joint lying on its task: drawn as a handle
    std::array<bool, kSlotCount> under_owner;  // a joint partly under its task: drawn just below it
  };
  Layout MakeLayout() const;
  // The arrow of the link leaving slot, in field coordinates (null when
  // there is none or it leads to a tucked joint).
  QLineF LinkLine(int slot, const Layout& layout) const;
  QRectF LinkExtent(int slot, const Layout& layout) const;
  // Where the handle of a tucked joint hangs under its task.
  QRectF HandleRect(const TaskRecord& task) const;
  // The boxes drawn, from the bottom up.
  std::vector<int> DrawingOrder(const Layout& layout) const;
  int HitAt(QPointF field_point, const Layout& layout) const;
  int LinkNear(QPointF field_point, int skip_a, int skip_b) const;
  QRectF ToCanvas(const QRectF& r) const { return {r.topLeft() * zoom_, r.size() * zoom_}; }
  // Arrowheads and markers shrink with the zoom, down to half their size.
  double MarkScale() const { return std::clamp(zoom_, 0.5, 1.0); }

  // The scene (links and boxes, without markers) is kept in an image and
  // redrawn only where the document says something changed.
  void SlotsChanged(const QList<int>& changed);
  void Invalidate();
  void ComposeScene(const QRegion& region);
  void TakeDrawnState(const QRegion* composed);
  const QImage& BoxImage(int slot, int owner);
  const QRegion& BoxesRegion();
  QRectF MarkerRect(int slot, const Layout& layout) const;
  void DrawMarkers(QPainter& painter, const QRegion& exposed);
  void DrawFound(QPainter& painter, const QRegion& exposed);
  void DrawOverlay(QPainter& painter);
  int FindDropTarget(int joint, QPointF field_point) const;
  void StartMoving();
  void SetDropHints(int target, int link);

  ProgramDocument& document_;
  QTimer refresh_;
  double zoom_ = 1.0;
  Gesture gesture_ = Gesture::kNone;
  int pressed_ = -1;                             // the box a left press started on
  int click_selects_ = -1;                       // a plain click on one of several selected boxes selects it alone
  QPointF press_at_;                             // canvas point of the press
  QPointF grab_;                                 // pointer minus the pressed box's corner, field units
  std::vector<std::pair<int, QPointF>> moving_;  // slots and their corners relative to pressed_
  QPointF pan_origin_;
  QRectF band_;           // canvas rectangle of the rubber band
  QList<int> band_base_;  // selected before a Ctrl band
  bool space_held_ = false;
  int drop_target_ = -1;
  int drop_link_ = -1;
  QFont font_;
  // Each box drawn once, kept while its text, colour and zoom stay the same.
  struct Box {
    QString text;
    bool red = false;
    bool breakpoint = false;
    int owner = -1;
    double zoom = 0;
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
  std::array<bool, kSlotCount> drawn_tucked_{};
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
