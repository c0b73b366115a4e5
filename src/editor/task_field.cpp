#include "editor/task_field.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "editor/program_document.h"
#include "platform/fonts.h"
#include "platform/tick.h"

namespace {

constexpr int kRefreshMs = 100;
constexpr double kDropDistance = 10;  // pixels between top-left corners
constexpr double kMarkerRadius = 5;
constexpr int kTextMargin = 3;
const QColor kRed(255, 0, 0);
const QColor kDropOutline(0, 120, 215);

QRectF BoxRect(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

}  // namespace

TaskField::TaskField(ProgramDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), table_(document.tasks()), font_(GothicFont(9)) {
  setObjectName("TaskFieldCanvas");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setMinimumSize(40, 40);
  connect(&document_, &ProgramDocument::slotsChanged, this, [this] { update(); });
  connect(&document_, &ProgramDocument::tableReset, this, [this] { update(); });
  connect(&document_, &ProgramDocument::selectionChanged, this, [this] { update(); });
  connect(&refresh_, &QTimer::timeout, this, &TaskField::Refresh);
  refresh_.start(kRefreshMs);
}

void TaskField::Refresh() {
  document_.ResetFreeSlots();
  update();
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
  DrawDropTarget(painter);
}

// While a joint is dragged, the box a drop would attach it to is outlined.
void TaskField::DrawDropTarget(QPainter& painter) {
  if (drop_target_ < 0) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kDropOutline, 3));
  painter.drawRect(BoxRect(table_[drop_target_]).adjusted(-2, -2, 1, 1));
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
}

void TaskField::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  pressed_ = BoxAt(p);
  if (pressed_ >= 0) {
    // Any button selects; only the left one drags.
    document_.Select(pressed_);
    if (on_select) on_select(pressed_);
    if (event->button() == Qt::LeftButton) document_.BeginGesture();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    panning_ = true;
    pan_origin_ = p;
    document_.BeginGesture();
  }
}

void TaskField::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (pressed_ >= 0) {
    // The centre jumps to the pointer, whatever point of the box was grabbed.
    document_.MoveTo(pressed_, {p.x() - kBoxWidth / 2.0, p.y() - kBoxHeight / 2.0});
    const int target = table_[pressed_].IsJoint() ? FindDropTarget(pressed_) : -1;
    if (target != drop_target_) {
      drop_target_ = target;
      update();
    }
  } else if (panning_) {
    document_.PanBy(p - pan_origin_);
    pan_origin_ = p;
  }
}

void TaskField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (pressed_ >= 0 && table_[pressed_].IsJoint()) Drop(pressed_);
    panning_ = false;
    document_.EndGesture();
  }
  if (event->buttons() == Qt::NoButton) pressed_ = -1;
  if (drop_target_ >= 0) {
    drop_target_ = -1;
    update();
  }
}

void TaskField::mouseDoubleClickEvent(QMouseEvent* event) {
  const int slot = BoxAt(event->position());
  if (slot >= 0 && event->button() == Qt::LeftButton && on_open) {
    document_.Select(slot);
    if (on_select) on_select(slot);
    on_open(slot);
    return;
  }
  mousePressEvent(event);  // anything else is a press as usual
}

// The first task, from slot 1 up, that lies within reach of the joint's
// top-left corner and accepts it.
int TaskField::FindDropTarget(int joint) const {
  const TaskRecord& j = table_[joint];
  for (int i = 1; i < kSlotCount; ++i) {
    const TaskRecord& t = table_[i];
    const double distance = std::hypot(double(j.left) - t.left, double(j.top) - t.top);
    if (distance <= kDropDistance && table_.AttachingTask(joint, i) >= 0) return i;
  }
  return -1;
}

// A joint dropped within reach of a task's top-left corner attaches its chain
// to the first task, from slot 1 up, that accepts it.
void TaskField::Drop(int joint) {
  if (const int target = FindDropTarget(joint); target >= 0) document_.Attach(joint, target);
}

TaskFieldWindow::TaskFieldWindow(ProgramDocument& document, std::function<void()> beep, QWidget* parent)
    : QMdiSubWindow(parent), field_(new TaskField(document)), beep_(std::move(beep)) {
  setObjectName("Window_TaskField");
  setWindowTitle(QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ"));
  setWidget(field_);
}

void TaskFieldWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (beep_) beep_();
}
