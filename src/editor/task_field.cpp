#include "editor/task_field.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/program_document.h"
#include "platform/fonts.h"
#include "platform/tick.h"

namespace {

constexpr int kRefreshMs = 100;
constexpr double kCornerReach = 10;  // field units between top-left corners
constexpr double kDropReach = 6;     // canvas pixels around a box that still take a joint
constexpr double kLinkReach = 5;     // canvas pixels around a link that still take a task
constexpr double kMarkerRadius = 5;
constexpr int kTextMargin = 3;
constexpr double kBreakpointRadius = 5;
constexpr double kArrowLength = 9;  // canvas pixels
constexpr double kHandleRadius = 6;
constexpr double kWheelStep = 60;     // canvas pixels per notch of the wheel
constexpr double kTuckedShare = 0.9;  // of a joint's box covered by its task
const QColor kRed(255, 0, 0);
const QColor kDropOutline(0, 120, 215);
const QColor kFoundOutline(255, 150, 0);
const QColor kLinkColour(40, 40, 40);
const QColor kJointFill(255, 248, 200);
const QColor kJointBorder(150, 120, 0);
// The zoom steps of Ctrl+plus and Ctrl+minus.
constexpr double kZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0};

QRectF BoxRect(const TaskRecord& r) { return {r.left, r.top, double(kBoxWidth), double(kBoxHeight)}; }

// The whole pixels a rectangle touches, within reach of integer pixels (a
// hand-edited file may place a box anywhere).
QRect Pixels(const QRectF& r) {
  if (r.isNull()) return {};
  const QRectF world(-1e7, -1e7, 2e7, 2e7);
  return r.intersected(world).toAlignedRect();
}

// Where a line from `from` towards the middle of `box` meets its border;
// from inside the box, the middle of its top edge.
QPointF EntryPoint(QPointF from, const QRectF& box) {
  const QPointF c = box.center();
  if (box.contains(from)) return {c.x(), box.top()};
  const QPointF d = c - from;
  double t = 0;
  if (d.x() != 0) t = std::max(t, ((d.x() > 0 ? box.left() : box.right()) - from.x()) / d.x());
  if (d.y() != 0) t = std::max(t, ((d.y() > 0 ? box.top() : box.bottom()) - from.y()) / d.y());
  return from + d * std::min(t, 1.0);
}

double DistanceToSegment(QPointF p, const QLineF& line) {
  const QPointF d = line.p2() - line.p1();
  const double length2 = d.x() * d.x() + d.y() * d.y();
  double t = length2 > 0 ? QPointF::dotProduct(p - line.p1(), d) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF q = line.p1() + d * t - p;
  return std::hypot(q.x(), q.y());
}

// The part of a line inside a rectangle (null when none): a long link is
// stroked only where the scene is drawn again.
QLineF ClipLine(const QLineF& line, const QRectF& r) {
  const QPointF d = line.p2() - line.p1();
  double t0 = 0, t1 = 1;
  const double p[4] = {-d.x(), d.x(), -d.y(), d.y()};
  const double q[4] = {line.p1().x() - r.left(), r.right() - line.p1().x(), line.p1().y() - r.top(),
                       r.bottom() - line.p1().y()};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return {};
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return {};
  }
  return {line.p1() + d * t0, line.p1() + d * t1};
}

double DistanceToRect(QPointF p, const QRectF& r) {
  const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
  const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
  return std::hypot(dx, dy);
}

// The text wrapped into the area, line by line; a text longer than the area
// ends its last line with an ellipsis, so no line is ever cut through.
void DrawWrapped(QPainter& painter, const QString& text, const QRectF& area) {
  const QFontMetricsF metrics(painter.font());
  QTextLayout layout(text, painter.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  std::vector<std::pair<int, int>> lines;  // start, length
  double y = 0;
  bool more = false;
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(area.width());
    if (y + metrics.height() > area.height() + 0.5) {
      more = true;
      break;
    }
    lines.emplace_back(line.textStart(), line.textLength());
    y += metrics.height();
  }
  layout.endLayout();
  for (size_t n = 0; n < lines.size(); ++n) {
    QString shown = text.mid(lines[n].first, lines[n].second);
    if (more && n + 1 == lines.size())
      shown = metrics.elidedText(text.mid(lines[n].first).simplified(), Qt::ElideRight, area.width());
    painter.drawText(QPointF(area.left(), area.top() + n * metrics.height() + metrics.ascent()), shown.trimmed());
  }
}

}  // namespace

TaskField::TaskField(ProgramDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), font_(GothicFont(9)) {
  setObjectName("TaskFieldCanvas");
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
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

QRectF TaskField::BoxArea(int slot) const { return ToCanvas(BoxRect(Shown()[slot])); }

// A joint that lies (nearly) wholly under the task that links to it is tucked: instead
// of its box, a handle hangs under the task's bottom edge, so it is seen
// and belongs visibly to its task. Pulled away, it is a box of its own.
TaskField::Layout TaskField::MakeLayout() const {
  const TaskTable& t = Shown();
  Layout layout;
  layout.owner.fill(-1);
  layout.tucked.fill(false);
  layout.under_owner.fill(false);
  for (int i = 0; i < kSlotCount; ++i) {
    if (t[i].Free()) continue;
    const int j = t.Next(i);
    if (j < 0 || j == i || !t[j].IsJoint() || layout.owner[size_t(j)] >= 0) continue;
    layout.owner[size_t(j)] = i;
    const QRectF overlap = BoxRect(t[i]).intersected(BoxRect(t[j]));
    const double shared = overlap.width() * overlap.height() / (kBoxWidth * kBoxHeight);
    layout.tucked[size_t(j)] = shared > kTuckedShare;
    layout.under_owner[size_t(j)] = shared > 0 && !layout.tucked[size_t(j)];
  }
  return layout;
}

QRectF TaskField::HandleRect(const TaskRecord& task) const {
  const double reach = (kHandleRadius * MarkScale() + 2) / zoom_;
  return {task.left + kBoxWidth / 2.0 - reach, task.top + kBoxHeight - 1 / zoom_, 2 * reach, 2 * reach};
}

// From the middle of the task's bottom edge to the border of the next box.
QLineF TaskField::LinkLine(int slot, const Layout& layout) const {
  const TaskTable& t = Shown();
  const TaskRecord& r = t[slot];
  const int j = r.Free() ? -1 : t.Next(slot);
  if (j < 0 || j == slot || t[j].Free()) return {};
  if (layout.tucked[size_t(j)] && layout.owner[size_t(j)] == slot) return {};
  const QPointF from(r.left + kBoxWidth / 2.0, r.top + kBoxHeight);
  return {from, EntryPoint(from, BoxRect(t[j]))};
}

QRectF TaskField::LinkExtent(int slot, const Layout& layout) const {
  const TaskTable& t = Shown();
  const int j = t[slot].Free() ? -1 : t.Next(slot);
  if (j >= 0 && layout.tucked[size_t(j)] && layout.owner[size_t(j)] == slot) return HandleRect(t[slot]);
  const QLineF line = LinkLine(slot, layout);
  if (line.isNull()) return {};
  const double reach = (kArrowLength * MarkScale() + 2) / zoom_;
  return QRectF(line.p1(), line.p2()).normalized().adjusted(-reach, -reach, reach, reach);
}

QRectF TaskField::VisibleArea() const { return {0, 0, width() / zoom_, height() / zoom_}; }

void TaskField::SetZoom(double zoom, QPointF anchor) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (std::abs(zoom - zoom_) < 1e-9) return;
  const QPointF kept = ToField(anchor);
  zoom_ = zoom;
  // The box images of the old zoom go; those in view are drawn again anyway.
  for (Box& box : boxes_) box = Box();
  // A change of view: the field point under the anchor stays there.
  document_.ShiftView(anchor / zoom_ - kept);
  Invalidate();
  emit zoomChanged(zoom_);
}

void TaskField::ZoomIn() {
  for (double step : kZoomSteps)
    if (step > zoom_ + 1e-6) return SetZoom(step);
}

void TaskField::ZoomOut() {
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
    if (*it < zoom_ - 1e-6) return SetZoom(*it);
}

// Every 100 ms: freed slots are reset, and each marker moves on along its
// link. Only the places the markers leave and reach are painted, and only
// where no box covers them: with nothing moving, nothing is painted.
void TaskField::Refresh() {
  document_.ResetFreeSlots();
  marker_phase_ = double(platform::GetTickCount() % 1000) / 1000.0;
  const Layout layout = MakeLayout();
  QRegion moved;
  for (int i = 0; i < kSlotCount; ++i) {
    const QRectF now = MarkerRect(i, layout);
    if (now == marker_rect_[size_t(i)]) continue;
    moved += Pixels(marker_rect_[size_t(i)]);
    moved += Pixels(now);
    marker_rect_[size_t(i)] = now;
  }
  moved -= BoxesRegion();
  if (!moved.isEmpty()) update(moved);
}

void TaskField::ShowTask(int slot, const QRect& part) {
  const TaskRecord& shown = Shown()[slot];
  if (shown.Free()) return;
  QRectF view = VisibleArea();
  const QRectF within(ToField(part.topLeft()), QSizeF(part.size()) / zoom_);
  if (within.width() >= kBoxWidth && within.height() >= kBoxHeight) view = within;
  if (view.contains(BoxRect(shown))) return;
  document_.ShiftView(view.center() - Centre(shown));
}

void TaskField::CentreOn(QPointF field_point) { document_.ShiftView(VisibleArea().center() - field_point); }

void TaskField::ShowAll() {
  const TaskTable& t = Shown();
  QRectF used;
  for (int i = 0; i < kSlotCount; ++i)
    if (!t[i].Free()) used |= BoxRect(t[i]);
  if (used.isNull()) return;
  constexpr double kMargin = 8;  // canvas pixels
  // Zoomed out until it fits, never in.
  const double fit = std::min((width() - 2 * kMargin) / used.width(), (height() - 2 * kMargin) / used.height());
  if (fit < zoom_) SetZoom(fit, QPointF(0, 0));
  const QRectF view = VisibleArea();
  const double margin = kMargin / zoom_;
  // Centred when everything fits, else from its top-left corner.
  QPointF offset;
  used = QRectF();
  for (int i = 0; i < kSlotCount; ++i)
    if (!t[i].Free()) used |= BoxRect(t[i]);
  if (used.width() + 2 * margin <= view.width())
    offset.setX(view.center().x() - used.center().x());
  else
    offset.setX(margin - used.left());
  if (used.height() + 2 * margin <= view.height())
    offset.setY(view.center().y() - used.center().y());
  else
    offset.setY(margin - used.top());
  const QRectF inner = view.adjusted(margin, margin, -margin, -margin);
  if (inner.contains(used)) return;  // already in view: nothing moves
  // A change of view, not an edit: no undo step, nothing unsaved.
  document_.ShiftView({std::round(offset.x()), std::round(offset.y())});
}

// Tasks in their stacking order, each just above its joint when the joint
// lies partly under it (its edge shows, the task's text stays readable);
// then every other joint above all tasks. Tucked joints are not drawn (their
// handle is).
std::vector<int> TaskField::DrawingOrder(const Layout& layout) const {
  const TaskTable& t = Shown();
  std::vector<int> order;
  order.reserve(kSlotCount);
  for (int slot : t.StackingOrder()) {
    if (t[slot].Free() || t[slot].IsJoint()) continue;
    if (const int j = t.Next(slot); j >= 0 && layout.under_owner[size_t(j)] && layout.owner[size_t(j)] == slot)
      order.push_back(j);
    order.push_back(slot);
  }
  for (int slot : t.StackingOrder())
    if (!t[slot].Free() && t[slot].IsJoint() && !layout.tucked[size_t(slot)] && !layout.under_owner[size_t(slot)])
      order.push_back(slot);
  return order;
}

// Handles first (they hang over everything), then the boxes from the top
// down: as they are drawn.
int TaskField::HitAt(QPointF p, const Layout& layout) const {
  const TaskTable& t = Shown();
  const auto& order = t.StackingOrder();
  // The handle of the topmost task when two lie on each other.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int j = t[*it].Free() ? -1 : t.Next(*it);
    if (j >= 0 && layout.tucked[size_t(j)] && layout.owner[size_t(j)] == *it && HandleRect(t[*it]).contains(p))
      return j;
  }
  const std::vector<int> drawn = DrawingOrder(layout);
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    if (BoxRect(t[*it]).contains(p)) return *it;
  return -1;
}

int TaskField::BoxAt(QPointF point) const { return HitAt(ToField(point), MakeLayout()); }

int TaskField::LinkNear(QPointF p, int skip_a, int skip_b) const {
  const Layout layout = MakeLayout();
  int best = -1;
  double best_distance = kLinkReach / zoom_;
  for (int i = 0; i < kSlotCount; ++i) {
    if (i == skip_a || i == skip_b) continue;
    const QLineF line = LinkLine(i, layout);
    if (line.isNull()) continue;
    const int j = Shown().Next(i);
    if (j == skip_a || j == skip_b) continue;
    const double d = DistanceToSegment(p, line);
    if (d <= best_distance) best = i, best_distance = d;
  }
  return best;
}

int TaskField::LinkAt(QPointF point) const { return LinkNear(ToField(point), -1, -1); }

// The tip over a box gives the whole text, with the task's number that
// links and messages name.
bool TaskField::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  const int slot = BoxAt(help->pos());
  if (slot < 0) {
    QToolTip::hideText();
    return true;
  }
  QStringList tip{TaskLine(slot, Shown()[slot].text)};
  if (tip_lines) tip += tip_lines(Shown()[slot].text);
  QToolTip::showText(help->globalPos(), tip.join(u'\n'), this, ToCanvas(BoxRect(Shown()[slot])).toAlignedRect());
  return true;
}

void TaskField::Invalidate() {
  scene_whole_ = false;
  boxes_region_valid_ = false;
  update();
}

// The places to draw again: where the changed slots' boxes and links were
// and are now, the links that lead to them, and the joints that hang on
// them. An empty list (a change of selection, a run) compares every slot
// with what the scene shows.
void TaskField::SlotsChanged(const QList<int>& changed) {
  if (!scene_whole_) return;  // all of it is drawn anyway
  if (changed.size() > kSlotCount / 8) {
    Invalidate();
    return;
  }
  const TaskTable& t = Shown();
  const Layout layout = MakeLayout();
  std::array<bool, kSlotCount> touched{};
  for (int s : changed) touched[size_t(s)] = true;
  if (changed.isEmpty())
    for (int i = 0; i < kSlotCount; ++i) {
      const TaskRecord& r = t[i];
      const QRectF box = r.Free() ? QRectF() : BoxRect(r);
      touched[size_t(i)] =
          box != drawn_box_[size_t(i)] || r.highlighted != drawn_red_[size_t(i)] ||
          layout.tucked[size_t(i)] != drawn_tucked_[size_t(i)] ||
          (!r.Free() && !r.text.isSharedWith(drawn_text_[size_t(i)]) && r.text != drawn_text_[size_t(i)]) ||
          (r.Free() ? -1 : t.Next(i)) != drawn_target_[size_t(i)];
    }
  // A task's joint and a joint's task are drawn together.
  const std::array<bool, kSlotCount> asked = touched;
  for (int s = 0; s < kSlotCount; ++s) {
    if (!asked[size_t(s)]) continue;
    if (const int j = t[s].Free() ? -1 : t.Next(s); j >= 0 && t[j].IsJoint()) touched[size_t(j)] = true;
    if (const int o = layout.owner[size_t(s)]; o >= 0) touched[size_t(o)] = true;
  }
  QRegion dirty;
  auto add = [&](const QRectF& field_rect) { dirty += Pixels(ToCanvas(field_rect)); };
  bool any = false;
  for (int s = 0; s < kSlotCount; ++s) {
    if (!touched[size_t(s)]) continue;
    any = true;
    const TaskRecord& r = t[s];
    add(drawn_box_[size_t(s)]);
    if (!r.Free()) add(BoxRect(r));
    add(drawn_link_[size_t(s)]);
    add(LinkExtent(s, layout));
    for (int i = 0; i < kSlotCount; ++i)
      if (drawn_target_[size_t(i)] == s || (!t[i].Free() && t.Next(i) == s)) {
        add(drawn_link_[size_t(i)]);
        add(LinkExtent(i, layout));
      }
  }
  if (!any) return;
  boxes_region_valid_ = false;
  dirty &= rect();
  scene_dirty_ += dirty;
  if (!dirty.isEmpty()) update(dirty);
}

void TaskField::resizeEvent(QResizeEvent*) { Invalidate(); }

// A task box: its text wrapped within it. A selected (or executing) task is
// red with white text; a joint is pale yellow with a dashed border and names
// the task it belongs to.
const QImage& TaskField::BoxImage(int slot, int owner) {
  const TaskRecord& r = Shown()[slot];
  Box& box = boxes_[size_t(slot)];
  const bool breakpoint = has_breakpoint && has_breakpoint(slot);
  if (!box.image.isNull() && box.red == r.highlighted && box.text == r.text && box.breakpoint == breakpoint &&
      box.owner == owner && box.zoom == zoom_)
    return box.image;
  box.text = r.text;
  box.red = r.highlighted;
  box.breakpoint = breakpoint;
  box.owner = owner;
  box.zoom = zoom_;
  const qreal dpr = devicePixelRatioF();
  const QSize pixels(int(std::ceil(kBoxWidth * zoom_ * dpr)), int(std::ceil(kBoxHeight * zoom_ * dpr)));
  box.image = QImage(pixels, QImage::Format_RGB32);
  box.image.setDevicePixelRatio(dpr);
  box.image.fill(palette().base().color());
  QPainter painter(&box.image);
  painter.scale(zoom_, zoom_);
  const QRectF area(0, 0, kBoxWidth, kBoxHeight);
  const bool joint = r.IsJoint();
  painter.fillRect(area, r.highlighted ? QBrush(kRed) : joint ? QBrush(kJointFill) : palette().button());
  if (joint) {
    painter.setPen(QPen(r.highlighted ? QColor(Qt::white) : kJointBorder, 1, Qt::DashLine));
    painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
  } else {
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(r.highlighted ? QColor(160, 0, 0) : palette().color(QPalette::Shadow));
    painter.drawLine(QPointF(1, 1), QPointF(kBoxWidth - 2, 1));
    painter.drawLine(QPointF(1, 1), QPointF(1, kBoxHeight - 2));
  }
  QFont font = font_;
  font.setBold(r.highlighted);  // white on red reads better bold
  painter.setFont(font);
  painter.setPen(r.highlighted ? QColor(Qt::white) : QColor(Qt::black));
  const QRectF text_area = area.adjusted(kTextMargin, kTextMargin, -kTextMargin, -kTextMargin);
  QString text = r.text;
  if (joint && owner >= 0) text += QStringLiteral("\n（タスク %1 の続き）").arg(owner);
  if (text.contains('\n')) {
    // A joint: its own line, then whose it is.
    const QStringList parts = text.split('\n');
    const double line = QFontMetricsF(font).height();
    DrawWrapped(painter, parts[0], QRectF(text_area.topLeft(), QSizeF(text_area.width(), line)));
    DrawWrapped(painter, parts[1], text_area.adjusted(0, line, 0, 0));
  } else {
    DrawWrapped(painter, text, text_area);
  }
  if (breakpoint) {
    // In the corner, over the text; a white ring keeps it seen on a red box.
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
    const Layout layout = MakeLayout();
    const QRectF view = VisibleArea();
    for (int i = 0; i < kSlotCount; ++i)
      if (!Shown()[i].Free() && !layout.tucked[size_t(i)] && BoxRect(Shown()[i]).intersects(view))
        boxes_region_ += ToCanvas(BoxRect(Shown()[i])).toRect();  // what a box surely covers
    boxes_region_valid_ = true;
  }
  return boxes_region_;
}

// Tasks, then joints above them, then the links as arrows above both: a
// link or a joint is never hidden under a box.
void TaskField::ComposeScene(const QRegion& region) {
  QPainter painter(&scene_);
  painter.setClipRegion(region);
  const QRectF within = region.boundingRect();
  painter.fillRect(within, palette().base());
  const QRectF field_within = QRectF(ToField(within.topLeft()), within.size() / zoom_).adjusted(-1, -1, 1, 1);
  const TaskTable& t = Shown();
  const Layout layout = MakeLayout();
  for (int slot : DrawingOrder(layout))
    if (const QRectF box = BoxRect(t[slot]); box.intersects(field_within))
      painter.drawImage(ToCanvas(box.topLeft()), BoxImage(slot, layout.owner[size_t(slot)]));
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(kLinkColour, 1);  // one pixel wide at any zoom: the quick stroke
  pen.setCosmetic(true);
  for (int i = 0; i < kSlotCount; ++i) {
    const QRectF extent = LinkExtent(i, layout);
    if (extent.isNull() || !extent.intersects(field_within)) continue;
    const QLineF line = LinkLine(i, layout);
    if (line.isNull()) {
      // The handle of a tucked joint.
      const TaskRecord& joint = t[t.Next(i)];
      const QPointF c = ToCanvas(QPointF(t[i].left + kBoxWidth / 2.0, t[i].top + kBoxHeight)) +
                        QPointF(0, kHandleRadius * MarkScale());
      painter.setPen(QPen(joint.highlighted ? kRed : kJointBorder, 1.5));
      painter.setBrush(joint.highlighted ? kRed : kJointFill);
      painter.drawEllipse(c, kHandleRadius * MarkScale(), kHandleRadius * MarkScale());
      continue;
    }
    const QLineF shown(ToCanvas(line.p1()), ToCanvas(line.p2()));
    const QRectF reach = within.adjusted(-2, -2, 2, 2);
    painter.setPen(pen);
    painter.setBrush(kLinkColour);
    if (const QLineF part = ClipLine(shown, reach); !part.isNull()) painter.drawLine(part);
    if (shown.length() < 1) continue;
    const QPointF unit = (shown.p2() - shown.p1()) / shown.length();
    const QPointF normal(-unit.y(), unit.x());
    const double length = kArrowLength * MarkScale();
    const QPointF base = shown.p2() - unit * length;
    const QPointF head[3] = {shown.p2(), base + normal * (length / 2), base - normal * (length / 2)};
    if (!QPolygonF({head[0], head[1], head[2]}).boundingRect().intersects(reach)) continue;
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(head, 3);
  }
}

// What the scene now shows of the slots drawn afresh in `composed`.
void TaskField::TakeDrawnState(const QRegion* composed) {
  const Layout layout = MakeLayout();
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = Shown()[i];
    const int j = r.Free() ? -1 : Shown().Next(i);
    const QRectF box = r.Free() ? QRectF() : BoxRect(r);
    const QRectF link = LinkExtent(i, layout);
    const QRect extent = Pixels(ToCanvas(box | link | drawn_box_[size_t(i)] | drawn_link_[size_t(i)]));
    // Not drawn now: it keeps what it showed.
    if (composed && !extent.isEmpty() && !composed->intersects(extent)) continue;
    drawn_box_[size_t(i)] = box;
    drawn_target_[size_t(i)] = j;
    drawn_link_[size_t(i)] = link;
    drawn_red_[size_t(i)] = r.highlighted;
    drawn_tucked_[size_t(i)] = layout.tucked[size_t(i)];
    drawn_text_[size_t(i)] = r.text;
  }
}

QRectF TaskField::MarkerRect(int slot, const Layout& layout) const {
  const QLineF line = LinkLine(slot, layout);
  if (line.isNull()) return {};
  const QPointF at = ToCanvas(line.pointAt(marker_phase_));
  const double reach = kMarkerRadius * MarkScale() + 2;  // the ring, its pen and its smoothing
  return QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
}

// A red ring travels along each link from the task to its successor once a
// second and shows the direction; the boxes cover it.
void TaskField::DrawMarkers(QPainter& painter, const QRegion& exposed) {
  const QRegion open = exposed - BoxesRegion();
  if (open.isEmpty()) return;
  const Layout layout = MakeLayout();
  painter.save();
  painter.setClipRegion(open);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kRed, 1));
  painter.setBrush(Qt::NoBrush);
  const QRectF within = open.boundingRect();
  for (int i = 0; i < kSlotCount; ++i) {
    const QRectF marker = MarkerRect(i, layout);
    if (marker.isNull() || !marker.intersects(within)) continue;
    painter.drawEllipse(marker.center(), kMarkerRadius * MarkScale(), kMarkerRadius * MarkScale());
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
  DrawOverlay(painter);
}

// A task the find bar found is outlined inside its box, where no box above
// covers it.
void TaskField::DrawFound(QPainter& painter, const QRegion& exposed) {
  if (!is_found) return;
  const QRectF within = exposed.boundingRect();  // canvas coordinates
  const std::vector<int>& order = Shown().StackingOrder();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kFoundOutline, 3));
  for (size_t k = 0; k < order.size(); ++k) {
    const TaskRecord& r = Shown()[order[k]];
    if (r.Free()) continue;
    const QRectF box = ToCanvas(BoxRect(r));
    if (!box.intersects(within) || !is_found(order[k])) continue;
    QRegion open = exposed & box.toAlignedRect();
    for (size_t above = k + 1; above < order.size() && !open.isEmpty(); ++above) {
      const TaskRecord& a = Shown()[order[above]];
      if (!a.Free() && ToCanvas(BoxRect(a)).intersects(box)) open -= ToCanvas(BoxRect(a)).toAlignedRect();
    }
    if (open.isEmpty()) continue;
    painter.setClipRegion(open);
    painter.drawRect(box.adjusted(2, 2, -3, -3));
  }
  painter.restore();
}

// While a joint is dragged, the box a drop would attach it to is outlined;
// while a free task is dragged, the link it would go into is drawn wide; the
// rubber band.
void TaskField::DrawOverlay(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  if (drop_target_ >= 0) {
    painter.setPen(QPen(kDropOutline, 3));
    painter.drawRect(ToCanvas(BoxRect(Shown()[drop_target_])).adjusted(-2, -2, 1, 1));
  }
  if (drop_link_ >= 0) {
    const QLineF line = LinkLine(drop_link_, MakeLayout());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(kDropOutline, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(ToCanvas(line.p1()), ToCanvas(line.p2()));
  }
  if (!band_.isNull()) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    QColor fill = kDropOutline;
    fill.setAlpha(40);
    painter.setBrush(fill);
    painter.setPen(QPen(kDropOutline, 1, Qt::DashLine));
    painter.drawRect(band_);
  }
}

void TaskField::SetDropHints(int target, int link) {
  if (target == drop_target_ && link == drop_link_) return;
  drop_target_ = target;
  drop_link_ = link;
  update();
}

void TaskField::mousePressEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  const Layout layout = MakeLayout();
  const int slot = HitAt(ToField(p), layout);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool pan = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && space_held_);
  if (gesture_ != Gesture::kNone) {
    if (event->buttons() != event->button()) return;  // one gesture at a time
    // No other button is held: the release of the last gesture was lost (a
    // dialog took it); that gesture ends here.
    if (gesture_ == Gesture::kMoving) document_.EndGesture();
    gesture_ = Gesture::kNone;
    band_ = QRectF();
    moving_.clear();
    SetDropHints(-1, -1);
  }
  if (slot >= 0 && !(pan && space_held_)) {
    if (ctrl && event->button() == Qt::LeftButton) {
      // Ctrl+click adds the box to the selection or takes it out.
      const bool on = !Shown()[slot].highlighted;
      document_.SetSelected(slot, on);
      if (on && on_select) on_select(slot);
      return;
    }
    // Any button selects; a press on one of several selected boxes keeps
    // them all, so that a drag moves them together.
    const bool in_group = Shown()[slot].highlighted && document_.SelectedSlots().size() > 1;
    if (!in_group) {
      document_.Select(slot);
      if (on_select) on_select(slot);
    }
    if (event->button() == Qt::LeftButton) {
      gesture_ = Gesture::kPressed;
      pressed_ = slot;
      click_selects_ = in_group ? slot : -1;
      press_at_ = p;
      const TaskRecord& r = Shown()[slot];
      // A joint pulled out by its handle hangs just under the pointer.
      grab_ = layout.tucked[size_t(slot)] ? QPointF(kBoxWidth / 2.0, -8 / zoom_) : ToField(p) - QPointF(r.left, r.top);
      return;
    }
  }
  if (pan) {
    gesture_ = Gesture::kPanning;
    pan_origin_ = p;
    setCursor(Qt::ClosedHandCursor);
    return;
  }
  if (event->button() == Qt::LeftButton && slot < 0) {
    gesture_ = Gesture::kBand;
    press_at_ = p;
    band_ = QRectF();
    band_base_ = ctrl ? document_.SelectedSlots() : QList<int>();
  }
}

// The pressed box alone: a task dragged off its tucked joint leaves the
// joint where it lies, so the joint shows. Or every selected box when it is
// one of them, with the joints tucked under them, so a moved chain stays
// whole.
void TaskField::StartMoving() {
  const TaskTable& t = Shown();
  const Layout layout = MakeLayout();
  QList<int> chosen{pressed_};
  if (click_selects_ >= 0) {
    chosen = document_.SelectedSlots();
    for (int s : QList<int>(chosen))
      if (const int j = t[s].IsJoint() ? -1 : t.Next(s);
          j >= 0 && layout.tucked[size_t(j)] && layout.owner[size_t(j)] == s && !chosen.contains(j))
        chosen << j;
  }
  moving_.clear();
  const QPointF corner(t[pressed_].left, t[pressed_].top);
  for (int s : chosen) moving_.emplace_back(s, QPointF(t[s].left, t[s].top) - corner);
  document_.BeginGesture();
  gesture_ = Gesture::kMoving;
}

void TaskField::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (gesture_ == Gesture::kPanning) {
    document_.ShiftView((p - pan_origin_) / zoom_);  // a change of view, not an edit
    pan_origin_ = p;
    return;
  }
  if (event->buttons() != Qt::LeftButton) return;
  const bool away = (p - press_at_).manhattanLength() >= QApplication::startDragDistance();
  if (gesture_ == Gesture::kPressed && away) StartMoving();
  if (gesture_ == Gesture::kMoving) {
    const QPointF corner = ToField(p) - grab_;
    for (const auto& [slot, offset] : moving_) document_.MoveTo(slot, corner + offset);
    const TaskRecord& moved = Shown()[pressed_];
    const bool alone = moving_.size() == 1;  // not a selection moving together
    int target = -1, link = -1;
    if (moving_.size() == 1 && moved.IsJoint())
      target = FindDropTarget(pressed_, ToField(p));
    else if (alone && Shown().IsLone(pressed_))
      link = LinkNear(ToField(p), pressed_, Shown().Next(pressed_));
    if (link >= 0 && !Shown().CanInsertIntoLink(pressed_, link)) link = -1;
    SetDropHints(target, link);
  } else if (gesture_ == Gesture::kBand && (away || !band_.isNull())) {
    band_ = QRectF(press_at_, p).normalized();
    const QRectF chosen_area(ToField(band_.topLeft()), band_.size() / zoom_);
    const Layout layout = MakeLayout();
    QList<int> chosen = band_base_;
    for (int i = 0; i < kSlotCount; ++i) {
      const TaskRecord& r = Shown()[i];
      if (r.Free() || chosen.contains(i)) continue;
      // A tucked joint goes with its task; it is chosen on its own by a click.
      if (!layout.tucked[size_t(i)] && BoxRect(r).intersects(chosen_area)) chosen << i;
    }
    document_.SelectSlots(chosen);
    update();
  }
}

void TaskField::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (gesture_ == Gesture::kPanning && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
    gesture_ = Gesture::kNone;
    unsetCursor();
    if (space_held_) setCursor(Qt::OpenHandCursor);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const Gesture gesture = std::exchange(gesture_, Gesture::kNone);
  if (gesture == Gesture::kMoving) {
    // The drop is judged where the pointer is now, in field coordinates,
    // however the view moved during the drag.
    int link = -1;
    const TaskRecord& moved = Shown()[pressed_];
    if (moving_.size() == 1 && moved.IsJoint()) {
      if (const int target = FindDropTarget(pressed_, ToField(p)); target >= 0) document_.Attach(pressed_, target);
    } else if (drop_link_ >= 0 && moving_.size() == 1 && Shown().IsLone(pressed_)) {
      link = LinkNear(ToField(p), pressed_, Shown().Next(pressed_));
    }
    // Inside the gesture, so that the drag and the insertion are one step.
    if (link >= 0 && on_drop_on_link) on_drop_on_link(pressed_, link);
    document_.EndGesture();
  } else if (gesture == Gesture::kPressed && click_selects_ >= 0) {
    // A click without a drag on one of several selected boxes: it alone.
    document_.Select(click_selects_);
    if (on_select) on_select(click_selects_);
  }
  pressed_ = click_selects_ = -1;
  moving_.clear();
  band_ = QRectF();
  SetDropHints(-1, -1);
  update();
}

void TaskField::mouseDoubleClickEvent(QMouseEvent* event) {
  const int slot = BoxAt(event->position());
  if (slot >= 0 && event->button() == Qt::LeftButton && on_open && !(event->modifiers() & Qt::ControlModifier)) {
    document_.Select(slot);
    if (on_select) on_select(slot);
    on_open(slot);
    return;
  }
  mousePressEvent(event);  // anything else is a press as usual
}

// The wheel scrolls, Shift+wheel sideways, Ctrl+wheel zooms about the pointer.
void TaskField::wheelEvent(QWheelEvent* event) {
  QPointF notches = QPointF(event->angleDelta()) / 120.0;
  if (event->modifiers() & Qt::ControlModifier) {
    const double steps = notches.y() != 0 ? notches.y() : notches.x();
    SetZoom(zoom_ * std::pow(1.25, steps), event->position());
    event->accept();
    return;
  }
  if ((event->modifiers() & Qt::ShiftModifier) && notches.x() == 0) notches = QPointF(notches.y(), 0);
  document_.ShiftView(notches * kWheelStep / zoom_);
  event->accept();
}

// Space held: a left drag pans.
void TaskField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    if (!event->isAutoRepeat()) {
      space_held_ = true;
      if (gesture_ == Gesture::kNone) setCursor(Qt::OpenHandCursor);
    }
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TaskField::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space) {
    if (!event->isAutoRepeat()) {
      space_held_ = false;
      if (gesture_ != Gesture::kPanning) unsetCursor();
    }
    event->accept();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

// The task a joint dropped at a point attaches to: the topmost box under the
// pointer that accepts it, else the nearest within a few pixels, else one
// whose top-left corner lies within reach of the joint's.
int TaskField::FindDropTarget(int joint, QPointF p) const {
  const TaskTable& t = Shown();
  const auto& order = t.StackingOrder();
  const double reach = kDropReach / zoom_;
  int nearest = -1;
  double nearest_distance = reach;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const int i = *it;
    const TaskRecord& r = t[i];
    if (r.Free() || r.IsJoint() || i == joint || t.AttachingTask(joint, i) < 0) continue;
    const double d = DistanceToRect(p, BoxRect(r));
    if (d == 0) return i;
    if (d <= nearest_distance) nearest = i, nearest_distance = d;
  }
  if (nearest >= 0) return nearest;
  const TaskRecord& j = t[joint];
  for (int i = 1; i < kSlotCount; ++i) {
    const TaskRecord& r = t[i];
    if (std::hypot(double(j.left) - r.left, double(j.top) - r.top) <= kCornerReach && t.AttachingTask(joint, i) >= 0)
      return i;
  }
  return -1;
}

// A task in no chain: nothing links to it and it leads to its own joint.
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
  connect(field_, &TaskField::zoomChanged, this, &TaskFieldWindow::FollowBoxes);
  field_->installEventFilter(this);
  FollowBoxes();
}

bool TaskFieldWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && event->type() == QEvent::Resize) FollowBoxes();
  return QMdiSubWindow::eventFilter(watched, event);
}

// The range covers the visible part of the field and every used box, in
// field units; the value says where the visible part lies in it.
void TaskFieldWindow::FollowBoxes() {
  const TaskTable& t = document_.shown();
  const QRectF view = field_->VisibleArea();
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
