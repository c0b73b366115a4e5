#include "editor/task_field.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "platform/fonts.h"
#include "platform/tick.h"

namespace {

constexpr int kRefreshMs = 100;
constexpr double kDropDistance = 10;  // pixels between top-left corners
constexpr double kMarkerRadius = 5;
constexpr double kBreakpointRadius = 5;
constexpr int kTextMargin = 3;
const QColor kRed(255, 0, 0);

QRectF BoxRect(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

}  // namespace

TaskField::TaskField(TaskTable& table, QWidget* parent) : QWidget(parent), table_(table), font_(GothicFont(9)) {
  setObjectName("TaskFieldCanvas");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setMinimumSize(40, 40);
  connect(&refresh_, &QTimer::timeout, this, &TaskField::Refresh);
  refresh_.start(kRefreshMs);
}

void TaskField::Refresh() {
  table_.ResetFreeSlots();
  update();
}

void TaskField::ShowTask(int slot) {
  const TaskRecord& shown = table_[slot];
  if (shown.Free() || QRectF(rect()).contains(BoxRect(shown))) return;
  PanBy(QRectF(rect()).center() - Centre(shown));
  update();
}

// Every used box moves; free slots stay where they are.
void TaskField::PanBy(QPointF d) {
  for (int i = 0; i < kSlotCount; ++i) {
    TaskRecord& r = table_[i];
    if (r.Free()) continue;
    r.left += float(d.x());
    r.top += float(d.y());
  }
}

int TaskField::BoxAt(QPointF point) const {
  const auto& order = table_.StackingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const TaskRecord& r = table_[*it];
    if (!r.Free() && BoxRect(r).contains(point)) return *it;
  }
  return -1;
}

void TaskField::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().base());
  DrawLinks(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setFont(font_);
  const QRectF exposed = event->rect();
  for (int slot : table_.StackingOrder()) {
    const TaskRecord& r = table_[slot];
    if (!r.Free() && BoxRect(r).intersects(exposed)) DrawBox(painter, slot);
  }
}

// Links run between centres, under the boxes; a red ring travels along each
// from the task to its successor once a second and shows the direction.
void TaskField::DrawLinks(QPainter& painter) {
  const double phase = double(platform::GetTickCount() % 1000) / 1000.0;
  const QPen line(Qt::black, 1);
  const QPen marker(kRed, 1);
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = table_[i];
    if (r.Free()) continue;
    const int j = table_.Next(i);
    if (j < 0) continue;
    const QPointF from = Centre(r), to = Centre(table_[j]);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(line);
    painter.drawLine(from, to);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(marker);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(from + (to - from) * phase, kMarkerRadius, kMarkerRadius);
  }
}

void TaskField::DrawBox(QPainter& painter, int slot) {
  const TaskRecord& r = table_[slot];
  const QRectF box = BoxRect(r);
  painter.fillRect(box, r.highlighted ? QBrush(kRed) : palette().button());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Shadow));
  painter.drawLine(box.topLeft() + QPointF(1, 1), box.topRight() + QPointF(-2, 1));
  painter.drawLine(box.topLeft() + QPointF(1, 1), box.bottomLeft() + QPointF(1, -2));

  Label& label = labels_[size_t(slot)];
  if (label.text != r.text || label.layout.text().isEmpty()) {
    label.text = r.text;
    label.layout = QStaticText(r.text);
    label.layout.setTextFormat(Qt::PlainText);
    label.layout.setTextWidth(kBoxWidth - 2 * kTextMargin);
    label.layout.prepare(QTransform(), font_);
    label.overflows = label.layout.size().height() > kBoxHeight - 2 * kTextMargin;
  }
  painter.setPen(Qt::black);
  if (label.overflows) {
    painter.save();
    painter.setClipRect(box.adjusted(1, 1, -1, -1));
    painter.drawStaticText(box.topLeft() + QPointF(kTextMargin, kTextMargin), label.layout);
    painter.restore();
  } else {
    painter.drawStaticText(box.topLeft() + QPointF(kTextMargin, kTextMargin), label.layout);
  }
  if (has_breakpoint && has_breakpoint(slot)) {
    // In the corner, over the text; a white ring keeps it seen on a red box.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(box.right() - kBreakpointRadius - 2, box.top() + kBreakpointRadius + 2),
                        kBreakpointRadius, kBreakpointRadius);
    painter.restore();
  }
}

void TaskField::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  pressed_ = BoxAt(p);
  if (pressed_ >= 0) {
    // Any button selects; only the left one drags.
    table_.Select(pressed_);
    if (on_select) on_select(pressed_);
    update();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    panning_ = true;
    pan_origin_ = p;
  }
}

void TaskField::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (pressed_ >= 0) {
    // The centre jumps to the pointer, whatever point of the box was grabbed.
    TaskRecord& r = table_[pressed_];
    table_.BringToFront(pressed_);
    r.left = float(p.x() - kBoxWidth / 2.0);
    r.top = float(p.y() - kBoxHeight / 2.0);
    update();
  } else if (panning_) {
    PanBy(p - pan_origin_);
    pan_origin_ = p;
    update();
  }
}

void TaskField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (pressed_ >= 0 && table_[pressed_].IsJoint()) Drop(pressed_);
    panning_ = false;
  }
  if (event->buttons() == Qt::NoButton) pressed_ = -1;
  update();
}

// A joint dropped within reach of a task's top-left corner attaches its chain
// to the first task, from slot 1 up, that accepts it.
void TaskField::Drop(int joint) {
  const TaskRecord& j = table_[joint];
  for (int i = 1; i < kSlotCount; ++i) {
    const TaskRecord& t = table_[i];
    const double distance = std::hypot(double(j.left) - t.left, double(j.top) - t.top);
    if (distance <= kDropDistance && table_.JointON(joint, i)) return;
  }
}

TaskFieldWindow::TaskFieldWindow(TaskTable& table, std::function<void()> beep, QWidget* parent)
    : QMdiSubWindow(parent), field_(new TaskField(table)), beep_(std::move(beep)) {
  setObjectName("Window_TaskField");
  setWindowTitle(QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ"));
  setWidget(field_);
}

void TaskFieldWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (beep_) beep_();
}
