#include "editor/task_field.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <cmath>

#include "editor/program_document.h"
#include "platform/fonts.h"
#include "platform/tick.h"

namespace {

constexpr int kRefreshMs = 100;
constexpr double kDropDistance = 10;  // pixels between top-left corners
constexpr double kMarkerRadius = 5;
constexpr int kTextMargin = 3;
constexpr double kBreakpointRadius = 5;
const QColor kRed(255, 0, 0);
const QColor kDropOutline(0, 120, 215);
const QColor kFoundOutline(255, 150, 0);

QRectF BoxRect(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

// The whole pixels a rectangle touches, within reach of integer pixels (a
// hand-edited file may place a box anywhere).
QRect Pixels(const QRectF& r) {
  if (r.isNull()) return {};
  const QRectF world(-1e7, -1e7, 2e7, 2e7);
  return r.intersected(world).toAlignedRect();
}

}  // namespace

TaskField::TaskField(ProgramDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), font_(GothicFont(9)) {
  setObjectName("TaskFieldCanvas");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setMinimumSize(40, 40);
  drawn_target_.fill(-1);
  connect(&document_, &ProgramDocument::slotsChanged, this, &TaskField::SlotsChanged);
  connect(&document_, &ProgramDocument::tableReset, this, &TaskField::Invalidate);
  connect(&document_, &ProgramDocument::selectionChanged, this, [this] { SlotsChanged({}); });
  // A run tells which task it executes now and then; what the field shows
  // is compared with the program shown.
  connect(&document_, &ProgramDocument::runningTaskChanged, this, [this] { SlotsChanged({}); });
  connect(&refresh_, &QTimer::timeout, this, &TaskField::Refresh);
  refresh_.start(kRefreshMs);
}

const TaskTable& TaskField::Shown() const { return document_.shown(); }

QRectF TaskField::BoxArea(int slot) const { return BoxRect(Shown()[slot]); }

// Every 100 ms: freed slots are reset, and each marker moves on along its
// link. Only the places the markers leave and reach are painted, and only
// where no box covers them: with nothing moving, nothing is painted.
void TaskField::Refresh() {
  document_.ResetFreeSlots();
  marker_phase_ = double(platform::GetTickCount() % 1000) / 1000.0;
  QRegion moved;
  for (int i = 0; i < kSlotCount; ++i) {
    const QRectF now = MarkerRect(i);
    if (now == marker_rect_[size_t(i)]) continue;
    moved += Pixels(marker_rect_[size_t(i)]);
    moved += Pixels(now);
    marker_rect_[size_t(i)] = now;
  }
  moved -= BoxesRegion();
  if (!moved.isEmpty()) update(moved);
}

void TaskField::ShowTask(int slot) {
  const TaskRecord& shown = Shown()[slot];
  if (shown.Free() || QRectF(rect()).contains(BoxRect(shown))) return;
  document_.ShiftView(QRectF(rect()).center() - Centre(shown));
}

int TaskField::BoxAt(QPointF point) const {
  const auto& order = Shown().StackingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const TaskRecord& r = Shown()[*it];
    if (!r.Free() && BoxRect(r).contains(point)) return *it;
  }
  return -1;
}

// A box shows at most four lines of its text: the tip over it gives the
// whole text, with the task's number that links and messages name.
bool TaskField::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const int slot = BoxAt(help->pos());
  if (slot < 0)
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), TaskLine(slot, Shown()[slot].text), this,
                       BoxRect(Shown()[slot]).toAlignedRect());
  return true;
}

void TaskField::Invalidate() {
  scene_whole_ = false;
  boxes_region_valid_ = false;
  update();
}

// The places to draw again: where the changed slots' boxes and links were
// and are now, and the links that lead to them. An empty list (a change of
// selection, a run) compares every slot with what the scene shows.
void TaskField::SlotsChanged(const QList<int>& changed) {
  if (!scene_whole_) return;  // all of it is drawn anyway
  if (changed.size() > kSlotCount / 8) {
    Invalidate();
    return;
  }
  std::array<bool, kSlotCount> touched{};
  for (int s : changed) touched[size_t(s)] = true;
  if (changed.isEmpty())
    for (int i = 0; i < kSlotCount; ++i) {
      const TaskRecord& r = Shown()[i];
      const QRectF box = r.Free() ? QRectF() : BoxRect(r);
      touched[size_t(i)] =
          box != drawn_box_[size_t(i)] || r.highlighted != drawn_red_[size_t(i)] ||
          (!r.Free() && !r.text.isSharedWith(drawn_text_[size_t(i)]) && r.text != drawn_text_[size_t(i)]) ||
          (r.Free() ? -1 : Shown().Next(i)) != drawn_target_[size_t(i)];
    }
  QRegion dirty;
  auto link_extent = [this](int i) {
    const TaskRecord& r = Shown()[i];
    const int j = r.Free() ? -1 : Shown().Next(i);
    return j < 0 ? QRectF() : QRectF(Centre(r), Centre(Shown()[j])).normalized().adjusted(-1, -1, 1, 1);
  };
  bool any = false;
  for (int s = 0; s < kSlotCount; ++s) {
    if (!touched[size_t(s)]) continue;
    any = true;
    const TaskRecord& r = Shown()[s];
    dirty += Pixels(drawn_box_[size_t(s)]);
    if (!r.Free()) dirty += Pixels(BoxRect(r));
    dirty += Pixels(drawn_link_[size_t(s)]);
    dirty += Pixels(link_extent(s));
    for (int i = 0; i < kSlotCount; ++i)
      if (drawn_target_[size_t(i)] == s || (!Shown()[i].Free() && Shown().Next(i) == s)) {
        dirty += Pixels(drawn_link_[size_t(i)]);
        dirty += Pixels(link_extent(i));
      }
  }
  if (!any) return;
  boxes_region_valid_ = false;
  dirty &= rect();
  scene_dirty_ += dirty;
  if (!dirty.isEmpty()) update(dirty);
}

void TaskField::resizeEvent(QResizeEvent*) { Invalidate(); }

const QImage& TaskField::BoxImage(int slot) {
  const TaskRecord& r = Shown()[slot];
  Box& box = boxes_[size_t(slot)];
  const bool breakpoint = has_breakpoint && has_breakpoint(slot);
  if (!box.image.isNull() && box.red == r.highlighted && box.text == r.text && box.breakpoint == breakpoint)
    return box.image;
  box.text = r.text;
  box.red = r.highlighted;
  box.breakpoint = breakpoint;
  const qreal dpr = devicePixelRatioF();
  box.image = QImage(QSize(kBoxWidth, kBoxHeight) * dpr, QImage::Format_RGB32);
  box.image.setDevicePixelRatio(dpr);
  QPainter painter(&box.image);
  const QRectF area(0, 0, kBoxWidth, kBoxHeight);
  painter.fillRect(area, r.highlighted ? QBrush(kRed) : palette().button());
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Shadow));
  painter.drawLine(QPointF(1, 1), QPointF(kBoxWidth - 2, 1));
  painter.drawLine(QPointF(1, 1), QPointF(1, kBoxHeight - 2));
  // The text wraps within the box; what does not fit is cut off.
  QStaticText label(r.text);
  label.setTextFormat(Qt::PlainText);
  label.setTextWidth(kBoxWidth - 2 * kTextMargin);
  painter.setFont(font_);
  painter.setPen(Qt::black);
  painter.setClipRect(area.adjusted(1, 1, -1, -1));
  painter.drawStaticText(QPointF(kTextMargin, kTextMargin), label);
  if (breakpoint) {
    // In the corner, over the text; a white ring keeps it seen on a red box.
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(kBoxWidth - kBreakpointRadius - 2, kBreakpointRadius + 2), kBreakpointRadius,
                        kBreakpointRadius);
  }
  return box.image;
}

const QRegion& TaskField::BoxesRegion() {
  if (!boxes_region_valid_) {
    boxes_region_ = QRegion();
    for (int i = 0; i < kSlotCount; ++i)
      if (!Shown()[i].Free() && BoxRect(Shown()[i]).intersects(rect()))
        boxes_region_ += BoxRect(Shown()[i]).toRect();  // what a box surely covers
    boxes_region_valid_ = true;
  }
  return boxes_region_;
}

// Links run between centres, under the boxes.
void TaskField::ComposeScene(const QRegion& region) {
  QPainter painter(&scene_);
  painter.setClipRegion(region);
  const QRectF within = region.boundingRect();
  painter.fillRect(within, palette().base());
  painter.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = Shown()[i];
    if (r.Free()) continue;
    const int j = Shown().Next(i);
    if (j < 0) continue;
    const QPointF from = Centre(r), to = Centre(Shown()[j]);
    if (QRectF(from, to).normalized().adjusted(-1, -1, 1, 1).intersects(within)) painter.drawLine(from, to);
  }
  for (int slot : Shown().StackingOrder()) {
    const TaskRecord& r = Shown()[slot];
    if (!r.Free() && BoxRect(r).intersects(within)) painter.drawImage(BoxRect(r).topLeft(), BoxImage(slot));
  }
}

// What the scene now shows of the slots drawn afresh in `composed`.
void TaskField::TakeDrawnState(const QRegion* composed) {
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = Shown()[i];
    const int j = r.Free() ? -1 : Shown().Next(i);
    const QRectF box = r.Free() ? QRectF() : BoxRect(r);
    const QRectF link = j < 0 ? QRectF() : QRectF(Centre(r), Centre(Shown()[j])).normalized().adjusted(-1, -1, 1, 1);
    const QRect extent = Pixels(box | link | drawn_box_[size_t(i)] | drawn_link_[size_t(i)]);
    // Not drawn now: it keeps what it showed.
    if (composed && !extent.isEmpty() && !composed->intersects(extent)) continue;
    drawn_box_[size_t(i)] = box;
    drawn_target_[size_t(i)] = j;
    drawn_link_[size_t(i)] = link;
    drawn_red_[size_t(i)] = r.highlighted;
    drawn_text_[size_t(i)] = r.text;
  }
}

QRectF TaskField::MarkerRect(int slot) const {
  const TaskRecord& r = Shown()[slot];
  const int j = r.Free() ? -1 : Shown().Next(slot);
  if (j < 0) return {};
  const QPointF from = Centre(r), to = Centre(Shown()[j]);
  const QPointF at = from + (to - from) * marker_phase_;
  const double reach = kMarkerRadius + 2;  // the ring, its pen and its smoothing
  return QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
}

// A red ring travels along each link from the task to its successor once a
// second and shows the direction; the boxes cover it.
void TaskField::DrawMarkers(QPainter& painter, const QRegion& exposed) {
  const QRegion open = exposed - BoxesRegion();
  if (open.isEmpty()) return;
  painter.save();
  painter.setClipRegion(open);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kRed, 1));
  painter.setBrush(Qt::NoBrush);
  const QRectF within = open.boundingRect();
  for (int i = 0; i < kSlotCount; ++i) {
    const QRectF marker = MarkerRect(i);
    if (marker.isNull() || !marker.intersects(within)) continue;
    painter.drawEllipse(marker.center(), kMarkerRadius, kMarkerRadius);
  }
  painter.restore();
}

void TaskField::paintEvent(QPaintEvent* event) {
  ++paint_count_;
  last_painted_ = event->region();
  const qreal dpr = devicePixelRatioF();
  if (scene_.size() != size() * dpr) {
    scene_ = QImage(size() * dpr, QImage::Format_RGB32);
    scene_.setDevicePixelRatio(dpr);
    scene_whole_ = false;
  }
  if (!scene_whole_) {
    ComposeScene(QRegion(rect()));
    TakeDrawnState(nullptr);
    scene_whole_ = true;
    scene_dirty_ = QRegion();
  } else if (!scene_dirty_.isEmpty()) {
    ComposeScene(scene_dirty_);
    TakeDrawnState(&scene_dirty_);
    scene_dirty_ = QRegion();
  }
  QPainter painter(this);
  for (const QRect& r : event->region()) painter.drawImage(r, scene_, QRectF(r.topLeft() * dpr, r.size() * dpr));
  DrawMarkers(painter, event->region());
  DrawFound(painter, event->region());
  DrawDropTarget(painter);
}

// A task the find bar found is outlined inside its box, where no box above
// covers it.
void TaskField::DrawFound(QPainter& painter, const QRegion& exposed) {
  if (!is_found) return;
  const QRectF within = exposed.boundingRect();
  const std::vector<int>& order = Shown().StackingOrder();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kFoundOutline, 3));
  for (size_t k = 0; k < order.size(); ++k) {
    const TaskRecord& r = Shown()[order[k]];
    if (r.Free() || !BoxRect(r).intersects(within) || !is_found(order[k])) continue;
    const QRectF box = BoxRect(r);
    QRegion open = exposed & box.toAlignedRect();
    for (size_t above = k + 1; above < order.size() && !open.isEmpty(); ++above) {
      const TaskRecord& a = Shown()[order[above]];
      if (!a.Free() && BoxRect(a).intersects(box)) open -= BoxRect(a).toAlignedRect();
    }
    if (open.isEmpty()) continue;
    painter.setClipRegion(open);
    painter.drawRect(box.adjusted(2, 2, -3, -3));
  }
  painter.restore();
}

// While a joint is dragged, the box a drop would attach it to is outlined.
void TaskField::DrawDropTarget(QPainter& painter) {
  if (drop_target_ < 0) return;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kDropOutline, 3));
  painter.drawRect(BoxRect(Shown()[drop_target_]).adjusted(-2, -2, 1, 1));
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
  }
}

void TaskField::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (pressed_ >= 0) {
    // The centre jumps to the pointer, whatever point of the box was grabbed.
    document_.MoveTo(pressed_, {p.x() - kBoxWidth / 2.0, p.y() - kBoxHeight / 2.0});
    const int target = Shown()[pressed_].IsJoint() ? FindDropTarget(pressed_) : -1;
    if (target != drop_target_) {
      drop_target_ = target;
      update();
    }
  } else if (panning_) {
    document_.ShiftView(p - pan_origin_);  // a change of view, not an edit
    pan_origin_ = p;
  }
}

void TaskField::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    if (pressed_ >= 0 && Shown()[pressed_].IsJoint()) Drop(pressed_);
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
  const TaskRecord& j = Shown()[joint];
  for (int i = 1; i < kSlotCount; ++i) {
    const TaskRecord& t = Shown()[i];
    const double distance = std::hypot(double(j.left) - t.left, double(j.top) - t.top);
    if (distance <= kDropDistance && Shown().AttachingTask(joint, i) >= 0) return i;
  }
  return -1;
}

// A joint dropped within reach of a task's top-left corner attaches its chain
// to the first task, from slot 1 up, that accepts it.
void TaskField::Drop(int joint) {
  if (const int target = FindDropTarget(joint); target >= 0) document_.Attach(joint, target);
}

TaskFieldWindow::TaskFieldWindow(ProgramDocument& document, std::function<void()> beep, QWidget* parent)
    : QMdiSubWindow(parent), document_(document), field_(new TaskField(document)), beep_(std::move(beep)) {
  setObjectName("Window_TaskField");
  setWindowTitle(QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ"));
  auto* area = new QWidget;
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(field_, 0, 0);
  for (int b = 0; b < 2; ++b) {
    bars_[b] = new QScrollBar(b == 0 ? Qt::Horizontal : Qt::Vertical);
    bars_[b]->setObjectName(b == 0 ? "FieldScrollX" : "FieldScrollY");
    bars_[b]->hide();
    grid->addWidget(bars_[b], b == 0 ? 1 : 0, b == 0 ? 0 : 1);
    connect(bars_[b], &QScrollBar::valueChanged, this, [this, b](int value) { Scrolled(b, value); });
  }
  setWidget(area);
  connect(&document_, &ProgramDocument::slotsChanged, this, &TaskFieldWindow::FollowBoxes);
  connect(&document_, &ProgramDocument::tableReset, this, &TaskFieldWindow::FollowBoxes);
  field_->installEventFilter(this);
  FollowBoxes();
}

bool TaskFieldWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::Resize) FollowBoxes();
  return QMdiSubWindow::eventFilter(watched, event);
}

// The range covers the canvas and every used box; the value says where the
// canvas lies in it.
void TaskFieldWindow::FollowBoxes() {
  const TaskTable& t = document_.shown();
  const QRectF view = field_->rect();
  QRectF all = view;
  for (int i = 0; i < kSlotCount; ++i)
    if (!t[i].Free()) all |= QRectF(t[i].left, t[i].top, kBoxWidth, kBoxHeight);
  all = all.intersected(QRectF(-1e6, -1e6, 2e6, 2e6));  // within a scroll bar's reach
  following_ = true;
  const double extent[2] = {all.width() - view.width(), all.height() - view.height()};
  const double at[2] = {view.left() - all.left(), view.top() - all.top()};
  for (int b = 0; b < 2; ++b) {
    const int range = int(std::ceil(extent[b]));
    bars_[b]->setVisible(range > 0);
    bars_[b]->setRange(0, std::max(range, 0));
    bars_[b]->setPageStep(int(b == 0 ? view.width() : view.height()));
    bars_[b]->setSingleStep(20);
    shown_value_[b] = int(std::lround(at[b]));
    bars_[b]->setValue(shown_value_[b]);
  }
  following_ = false;
}

void TaskFieldWindow::Scrolled(int bar, int value) {
  if (following_) return;
  const int delta = shown_value_[bar] - value;
  shown_value_[bar] = value;
  if (delta == 0) return;
  document_.ShiftView(bar == 0 ? QPointF(delta, 0) : QPointF(0, delta));
}

void TaskFieldWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (beep_) beep_();
}
