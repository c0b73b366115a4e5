/*
 * Draws a small overview of the program the document shows: a dot at the centre of each used task,
 * a line along each link, rings for matches, red dots for breakpoints, larger red marks for
 * highlighted tasks and a yellow rectangle the size of the field's visible area. Refresh works out
 * the bounds and paints into the surface pixmap; paintEvent only copies it, centred, into the
 * window. Document signals, zoom changes and resizes of the field all start a zero-length
 * single-shot timer, so several in a row lead to one Refresh. A press or drag maps the pointer
 * back to field coordinates and centres the field there.
 */
#include "editor/task_map.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "editor/program_document.h"
#include "editor/task_field.h"
#include "model/task_table.h"

namespace {

// Square pixmap, placed by SurfaceOrigin in the middle of the 186-pixel window.
constexpr int kSurface = 169;  // the drawing surface inside the window
constexpr double kMargin = 5;
constexpr double kDot = 2;
constexpr double kMarkedDot = 3.5;

}  // namespace

TaskMap::TaskMap(ProgramDocument& document, TaskField* field, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      document_(document),
      field_(field),
      surface_(kSurface, kSurface) {
  setObjectName("DialogTASKMAP");
  setWindowTitle(QStringLiteral("ﾀｽｸﾏｯﾌﾟ"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(186, 186);
  // Restarting the same timer merges announcements that arrive before control returns to the event
  // loop.
  soon_.setSingleShot(true);
  connect(&soon_, &QTimer::timeout, this, &TaskMap::Refresh);
  auto refresh_soon = [this] { soon_.start(0); };
  connect(&document, &ProgramDocument::slotsChanged, this, refresh_soon);
  connect(&document, &ProgramDocument::tableReset, this, refresh_soon);
  connect(&document, &ProgramDocument::selectionChanged, this, refresh_soon);
  connect(&document, &ProgramDocument::runningTaskChanged, this, refresh_soon);
  // The visible area is part of the map.
  field_->installEventFilter(this);
  connect(field_, &TaskField::zoomChanged, this, refresh_soon);
  Refresh();
}

QPointF TaskMap::MapPoint(QPointF p) const {
  const double pw = surface_.width(), ph = surface_.height();
  // The 0.01 keeps the divisor above zero.
  return {kMargin + (p.x() - min_x_) * (pw - 2 * kMargin) / (max_x_ - min_x_ + 0.01),
          kMargin + (p.y() - min_y_) * (ph - 2 * kMargin) / (max_y_ - min_y_ + 0.01)};
}

QPointF TaskMap::FieldPoint(QPointF m) const {
  const double pw = surface_.width(), ph = surface_.height();
  // The inverse of MapPoint with the same bounds, so it holds only for the bounds of the last
  // Refresh.
  return {min_x_ + (m.x() - kMargin) * (max_x_ - min_x_ + 0.01) / (pw - 2 * kMargin),
          min_y_ + (m.y() - kMargin) * (max_y_ - min_y_ + 0.01) / (ph - 2 * kMargin)};
}

// (186 − 169) / 2 gives 8 in integer division on each axis.
QPoint TaskMap::SurfaceOrigin() const { return {(width() - kSurface) / 2, (height() - kSurface) / 2}; }

// A press (and a drag) on the map centres the field's view there.
void TaskMap::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  field_->CentreOn(FieldPoint(event->position() - SurfaceOrigin()));
  // Refreshing at once moves the rectangle and bounds with the view, so a drag that follows maps
  // through the new bounds.
  Refresh();
}

void TaskMap::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  field_->CentreOn(FieldPoint(event->position() - SurfaceOrigin()));
  Refresh();
}

void TaskMap::Refresh() {
  const TaskTable& table = document_.shown();
  // The bounds always hold the visible area and the centre of every task.
  const QRectF view = field_->VisibleArea();
  const double w = view.width(), h = view.height();
  // The bounds begin as the visible area's size from the origin; a centre left of or above the
  // origin pushes the minimum below 0.
  min_x_ = 0, max_x_ = w, min_y_ = 0, max_y_ = h;
  for (int i = 0; i < kSlotCount; ++i) {
    if (table[i].Free()) continue;
    const QPointF c = TaskField::Centre(table[i]);
    min_x_ = std::min(min_x_, c.x()), max_x_ = std::max(max_x_, c.x());
    min_y_ = std::min(min_y_, c.y()), max_y_ = std::max(max_y_, c.y());
  }

  surface_.fill(Qt::white);
  QPainter painter(&surface_);
  painter.setPen(QColor(255, 255, 0));
  // The rectangle from the field origin with the visible area's width and height.
  painter.drawRect(QRectF(MapPoint({0, 0}), MapPoint({w, h})));
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = table[i];
    if (r.Free()) continue;
    const QPointF c = MapPoint(TaskField::Centre(r));
    painter.setPen(Qt::black);
    painter.drawEllipse(c, kDot, kDot);
    if (is_found && is_found(i)) {
      painter.setPen(QPen(QColor(255, 150, 0), 1.5));
      painter.drawEllipse(c, kDot + 2, kDot + 2);
    }
    // The breakpoint dot sits up and to the right of the task dot, clear of the found ring.
    if (has_breakpoint && has_breakpoint(i)) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(255, 0, 0));
      painter.drawEllipse(c + QPointF(kDot + 2, -kDot - 2), kDot, kDot);
      painter.setBrush(Qt::NoBrush);
    }
    // A line goes only where Next gives a slot, from this centre to that slot's centre.
    if (const int j = table.Next(i); j >= 0) {
      painter.setPen(Qt::black);
      painter.drawLine(c, MapPoint(TaskField::Centre(table[j])));
    }
  }
  // The selection (during a run, the executing task) on top of the rest.
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(QColor(160, 0, 0), 1));
  painter.setBrush(QColor(255, 0, 0));
  for (int i = 0; i < kSlotCount; ++i)
    if (!table[i].Free() && table[i].highlighted)
      painter.drawEllipse(MapPoint(TaskField::Centre(table[i])), kMarkedDot, kMarkedDot);
  painter.end();
  update();
}

void TaskMap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const QPoint at = SurfaceOrigin();
  painter.drawPixmap(at, surface_);
  painter.setPen(palette().color(QPalette::Dark));
  // A one-pixel frame just outside the surface.
  painter.drawRect(QRect(at - QPoint(1, 1), QSize(kSurface + 1, kSurface + 1)));
}

bool TaskMap::eventFilter(QObject* watched, QEvent* event) {
  // Only schedules a refresh; the event still goes on to the field.
  if (watched == field_ && event->type() == QEvent::Resize) soon_.start(0);
  return QWidget::eventFilter(watched, event);
}

void TaskMap::closeEvent(QCloseEvent* event) {
  emit closed();
  QWidget::closeEvent(event);
}
