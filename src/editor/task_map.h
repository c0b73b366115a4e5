#pragma once
#include <QPixmap>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>

class ProgramDocument;

// DialogTASKMAP: a small overview of the program the task field shows. Every
// refresh fits the visible canvas and every task into the map, each axis
// scaled on its own. It redraws when the document announces a change, the
// task a run executes included.
class TaskMap : public QWidget {
  Q_OBJECT
 public:
  // `canvas` is the task field's canvas, whose size is the visible area.
  TaskMap(ProgramDocument& document, QWidget* canvas, QWidget* parent);

  // Where a canvas point lies on the map as of the last refresh.
  QPointF MapPoint(QPointF canvas_point) const;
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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ProgramDocument& document_;
  QWidget* canvas_;
  QTimer soon_;  // one refresh for a burst of changes
  QPixmap surface_;
  double min_x_ = 0, max_x_ = 1, min_y_ = 0, max_y_ = 1;
};
