#pragma once
#include <QMdiSubWindow>
#include <QPointF>
#include <QStaticText>
#include <QTimer>
#include <array>
#include <functional>

#include "model/task_table.h"

// The canvas of the task field: one painted surface that draws every box in
// the table's stacking order above the links. Selecting, dragging, panning
// and dropping joints all happen here; positions live in the table itself.
class TaskField : public QWidget {
  Q_OBJECT
 public:
  explicit TaskField(TaskTable& table, QWidget* parent = nullptr);

  // Called after a press selected a slot (the palette follows the selection).
  std::function<void(int slot)> on_select;
  // Whether a slot holds a breakpoint (a red dot at its box's corner).
  std::function<bool(int slot)> has_breakpoint;

  // The slot whose box lies on top at the point, -1 when none.
  int BoxAt(QPointF point) const;
  // The periodic refresh: resets freed slots and redraws.
  void Refresh();
  // Pans the drawing, as a drag on the empty canvas would, so that the box
  // of the slot stands in the middle of the canvas; nothing moves while the
  // box is wholly in view.
  void ShowTask(int slot);

  static QPointF Centre(const TaskRecord& r) { return {r.left + kBoxWidth / 2.0, r.top + kBoxHeight / 2.0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void DrawLinks(QPainter& painter);
  void DrawBox(QPainter& painter, int slot);
  void Drop(int joint);
  void PanBy(QPointF distance);

  TaskTable& table_;
  QTimer refresh_;
  int pressed_ = -1;  // the box a press started on
  bool panning_ = false;
  QPointF pan_origin_;
  QFont font_;
  // Laid-out box texts, kept while a slot's text stays the same.
  struct Label {
    QString text;
    QStaticText layout;
    bool overflows = false;
  };
  std::array<Label, kSlotCount> labels_;
};

// Window_TaskField: the MDI child around the canvas. It lives as long as the
// application; a close request is refused with a beep.
class TaskFieldWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  TaskFieldWindow(TaskTable& table, std::function<void()> beep, QWidget* parent = nullptr);
  TaskField* field() const { return field_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TaskField* field_;
  std::function<void()> beep_;
};
