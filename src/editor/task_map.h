#pragma once
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>

class ProgramDocument;
class TaskField;

// DialogTASKMAP: a small overview of the program the task field shows. Every
// refresh fits the visible part of the field and every task into the map,
// each axis scaled on its own; the selected tasks (during a run, the task it
// executes) stand out in red. A click moves the field's view there. It
// redraws when the document announces a change, the task a run executes
// included, and when the field is resized or zoomed.
class TaskMap : public QWidget {
  Q_OBJECT
 public:
  TaskMap(ProgramDocument& document, TaskField* field, QWidget* parent);

  // Where a field point lies on the map's surface as of the last refresh,
  // and the other way round.
  QPointF MapPoint(QPointF field_point) const;
  QPointF FieldPoint(QPointF map_point) const;
  // Where the surface lies in the window.
  QPoint SurfaceOrigin() const;
  // Whether a slot holds a breakpoint (drawn as a filled red dot).
  std::function<bool(int slot)> has_breakpoint;
  // Whether a slot's task matches the find bar's search (an orange ring).
  std::function<bool(int slot)> is_found;
  void Refresh();
  const QPixmap& surface() const { return surface_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ProgramDocument& document_;
  TaskField* field_;
  QTimer soon_;  // one refresh for a burst of changes
  QPixmap surface_;
  double min_x_ = 0, max_x_ = 1, min_y_ = 0, max_y_ = 1;
};
