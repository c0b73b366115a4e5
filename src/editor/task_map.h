#pragma once
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>

class TaskTable;

// DialogTASKMAP: a small overview of the whole task field. Every refresh
// fits the visible canvas and every task into the map, each axis scaled on
// its own.
class TaskMap : public QWidget {
  Q_OBJECT
 public:
  // `canvas` is the task field's canvas, whose size is the visible area.
  TaskMap(const TaskTable& table, const QWidget* canvas, QWidget* parent);

  // Where a canvas point lies on the map as of the last refresh.
  QPointF MapPoint(QPointF canvas_point) const;
  // Whether a slot holds a breakpoint (drawn as a filled red dot).
  std::function<bool(int slot)> has_breakpoint;
  void Refresh();
  const QPixmap& surface() const { return surface_; }

 signals:
  void closed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  const TaskTable& table_;
  const QWidget* canvas_;
  QTimer timer_;
  QPixmap surface_;
  double min_x_ = 0, max_x_ = 1, min_y_ = 0, max_y_ = 1;
};
