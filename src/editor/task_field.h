#pragma once
#include <QMdiSubWindow>
#include <QPointF>
#include <QStaticText>
#include <QTimer>
#include <array>
#include <functional>

#include "model/task_table.h"

class ProgramDocument;

// The canvas of the task field: one painted surface that draws every box in
// the table's stacking order above the links. Selecting, dragging, panning
// and dropping joints all happen here, through the document; positions live
// in the table itself.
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

  // The slot whose box lies on top at the point, -1 when none.
  int BoxAt(QPointF point) const;
  // The periodic refresh: resets freed slots and redraws.
  void Refresh();

  static QPointF Centre(const TaskRecord& r) { return {r.left + kBoxWidth / 2.0, r.top + kBoxHeight / 2.0}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void DrawLinks(QPainter& painter);
  void DrawBox(QPainter& painter, int slot);
  void DrawDropTarget(QPainter& painter);
  int FindDropTarget(int joint) const;
  void Drop(int joint);

  ProgramDocument& document_;
  const TaskTable& table_;
  QTimer refresh_;
  int pressed_ = -1;  // the box a press started on
  int drop_target_ = -1;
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
  TaskFieldWindow(ProgramDocument& document, std::function<void()> beep, QWidget* parent = nullptr);
  TaskField* field() const { return field_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TaskField* field_;
  std::function<void()> beep_;
};
