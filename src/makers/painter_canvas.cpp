/*
 * A zoomed pixel-editing widget over one picture that records each change as a step on a shared
 * QUndoStack. A mouse press starts a one-shot action (eyedropper, fill), a stroke that draws into
 * the picture while before_ and changed_ track it until release pushes one step, or a selection
 * gesture. Floating pixels live in their own image, drawn over the picture, until PutDown copies
 * them in and pushes one step covering both the hole they left and their new place. Steps keep
 * only the changed rectangle's pixels unless the whole picture is replaced, and they write back
 * through SetPixels. Picture, ReplacePicture, SetTool, SelectAll and Paste put floating pixels
 * down first.
 */
#include "makers/painter_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>
#include <algorithm>
#include <iterator>

#include "makers/paint_ops.h"

namespace {

// Ascending, as upper_bound and lower_bound need; a zoom between steps still finds its neighbours:
// at 5, ZoomIn goes to 6 and ZoomOut to 4.
constexpr int kZoomSteps[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
// The grid shows from this zoom on: below it the lines would hide the picture.
constexpr int kGridFromZoom = 4;

// What each tool's undo step is called in the 編集 menu.
QString StepName(PaintTool tool) {
  switch (tool) {
    case PaintTool::kPencil: return QStringLiteral("鉛筆");
    case PaintTool::kEraser: return QStringLiteral("消しゴム");
    case PaintTool::kLine: return QStringLiteral("直線");
    case PaintTool::kRectangle: return QStringLiteral("四角形");
    case PaintTool::kFilledRectangle: return QStringLiteral("塗りつぶし四角形");
    case PaintTool::kEllipse: return QStringLiteral("楕円");
    case PaintTool::kFilledEllipse: return QStringLiteral("塗りつぶし楕円");
    case PaintTool::kFill: return QStringLiteral("塗りつぶし");
    case PaintTool::kEyedropper:
    case PaintTool::kSelect: break;
  }
  return QStringLiteral("移動");
}

// Source mode copies pixels unblended; parts outside the picture are clipped, and the painter ends
// on leaving scope, before the caller reads the image.
void CopyInto(QImage& image, const QPoint& at, const QImage& pixels) {
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(at, pixels);
}

}  // namespace

// One undo step: the pixels of a rectangle before and after, or the whole
// picture before and after when its size may change.
class PixelsStep : public QUndoCommand {
 public:
  PixelsStep(PainterCanvas& canvas, const QRect& rect, QImage before, QImage after, bool whole, const QString& text)
      : QUndoCommand(text),
        canvas_(canvas),
        rect_(rect),
        before_(std::move(before)),
        after_(std::move(after)),
        whole_(whole) {}
  void undo() override { canvas_.SetPixels(rect_, before_, whole_); }
  // QUndoStack::push calls redo at once, so a pushed step writes its after pixels over a picture
  // that already holds them.
  void redo() override { canvas_.SetPixels(rect_, after_, whole_); }

 private:
  // Held by reference: the canvas must outlive every step on the stack.
  PainterCanvas& canvas_;
  QRect rect_;
  QImage before_, after_;
  // For whole-picture steps rect_ goes unused and the picture, perhaps of another size, is swapped
  // in.
  bool whole_;
};

PainterCanvas::PainterCanvas(QUndoStack& undo, QWidget* parent) : QWidget(parent), undo_(undo) {
  setObjectName("PainterCanvas");
  // Moves arrive with no button down too, which keeps PointerMoved current.
  setMouseTracking(true);
  // Focus lets Return and Escape reach keyPressEvent.
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers every exposed pixel with the picture, so Qt need not clear the background
  // first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // back_ is already set by its member initializer, so the first picture is in the background
  // colour.
  image_ = paint::NewPicture({48, 48}, back_);
  Relayout();
}

QImage PainterCanvas::Picture() {
  // May push a paste or move step before the picture is returned.
  PutDown();
  return image_;
}

void PainterCanvas::Load(const QImage& image) {
  // Floating pixels and a stroke under way are dropped, not put down or recorded, since the undo
  // stack is cleared right after.
  floating_ = QImage();
  before_float_ = QImage();
  selection_ = QRect();
  stroking_ = dragging_float_ = false;
  image_ = image.convertToFormat(QImage::Format_RGB32);
  undo_.clear();
  Relayout();
}

void PainterCanvas::ReplacePicture(const QImage& image, const QString& step) {
  PutDown();
  // The current picture is the step's before; push runs redo, which installs the new one.
  undo_.push(new PixelsStep(*this, {}, image_, image.convertToFormat(QImage::Format_RGB32), true, step));
}

void PainterCanvas::SetPixels(const QRect& rect, const QImage& pixels, bool whole) {
  if (whole) {
    image_ = pixels;
    // A new whole picture may have another size, so the selection is cleared and the widget
    // resized.
    selection_ = QRect();
    Relayout();
    return;
  }
  CopyInto(image_, rect.topLeft(), pixels);
  update();
}

void PainterCanvas::PushStep(const QImage& before, const QRect& rect, const QString& text) {
  // Clipped to the picture, so a shape or drag running off its edges records only existing pixels;
  // an empty result pushes nothing.
  const QRect changed = rect & image_.rect();
  if (changed.isEmpty()) return;
  // `before` must match image_ in size, since both are cut at the same rectangle.
  undo_.push(new PixelsStep(*this, changed, before.copy(changed), image_.copy(changed), false, text));
}

void PainterCanvas::SetTool(PaintTool tool) {
  if (tool == tool_) return;
  PutDown();
  stroking_ = false;
  // The selection survives only when the selection tool is chosen.
  if (tool != PaintTool::kSelect) selection_ = QRect();
  tool_ = tool;
  setCursor(tool == PaintTool::kSelect ? Qt::ArrowCursor : Qt::CrossCursor);
  update();
  emit ToolChanged(tool);
}

void PainterCanvas::SetForeColour(QRgb colour) {
  // Forced opaque, so the colour paints and compares the same whatever alpha the caller passed.
  fore_ = colour | 0xFF000000;
  emit ColoursChanged();
}

void PainterCanvas::SetBackColour(QRgb colour) {
  back_ = colour | 0xFF000000;
  emit ColoursChanged();
}

void PainterCanvas::SetZoom(int zoom) {
  zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Relayout();
  emit ZoomChanged(zoom_);
}

void PainterCanvas::FitZoom(QSize room) {
  constexpr int kLargestFirstZoom = 8;
  // Starts at the smallest step, so a picture too big for the room still gets zoom 1. A 100 by 100
  // picture in 700 by 500 gets 4: 6 would need 600 rows.
  int fitting = kZoomSteps[0];
  for (const int zoom : kZoomSteps)
    if (zoom <= kLargestFirstZoom && image_.width() * zoom <= room.width() && image_.height() * zoom <= room.height())
      fitting = zoom;
  SetZoom(fitting);
}

void PainterCanvas::ZoomIn() {
  const auto* next = std::upper_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom_);
  if (next != std::end(kZoomSteps)) SetZoom(*next);
}

void PainterCanvas::ZoomOut() {
  const auto* at = std::lower_bound(std::begin(kZoomSteps), std::end(kZoomSteps), zoom_);
  if (at != std::begin(kZoomSteps)) SetZoom(*std::prev(at));
}

void PainterCanvas::SetGrid(bool on) {
  grid_ = on;
  update();
}

void PainterCanvas::Relayout() {
  // The widget is exactly the zoomed picture, so PixelAt needs no offset and the surrounding
  // scroll area scrolls it.
  setFixedSize(image_.size() * zoom_);
  update();
}

QSize PainterCanvas::sizeHint() const { return image_.size() * zoom_; }

// While pixels float their rectangle, which may run off the picture, is the selection shown and
// reported.
QRect PainterCanvas::Selection() const { return floating_.isNull() ? selection_ : Floated(); }

void PainterCanvas::SelectAll() {
  SetTool(PaintTool::kSelect);
  PutDown();
  selection_ = image_.rect();
  update();
}

QImage PainterCanvas::SelectedPixels() const {
  if (!floating_.isNull()) return floating_;
  return selection_.isEmpty() ? image_ : image_.copy(selection_);
}

void PainterCanvas::DeleteSelection() {
  if (!floating_.isNull()) {
    // Lifted pixels leave their hole behind; pasted ones leave nothing.
    if (!lifted_from_.isEmpty()) PushStep(before_float_, lifted_from_, QStringLiteral("削除"));
    // Pasted pixels vanish with no step, as none was pushed for the paste.
    floating_ = QImage();
    before_float_ = QImage();
    selection_ = QRect();
    update();
    return;
  }
  if (selection_.isEmpty()) return;
  const QImage before = image_;
  // The hole and its step come from the picture kept just above.
  paint::DrawRectangle(image_, selection_.topLeft(), selection_.bottomRight(), back_, true);
  PushStep(before, selection_, QStringLiteral("削除"));
}

void PainterCanvas::Paste(const QImage& image) {
  if (image.isNull()) return;
  PutDown();
  SetTool(PaintTool::kSelect);
  // Cut to at most kMaxSide on each side, keeping the top-left part.
  floating_ = image.convertToFormat(QImage::Format_RGB32)
                  .copy(0, 0, std::min(image.width(), paint::kMaxSide), std::min(image.height(), paint::kMaxSide));
  // At the top-left corner of what the view shows of the picture.
  const QRect shown = visibleRegion().boundingRect();
  // With nothing of the widget visible, the picture's origin.
  float_at_ = shown.isEmpty() ? QPoint() : PixelAt(shown.topLeft());
  // Clamped so the pasted image's top-left pixel always lands on the picture.
  float_at_ =
      QPoint(std::clamp(float_at_.x(), 0, image_.width() - 1), std::clamp(float_at_.y(), 0, image_.height() - 1));
  // An empty lifted_from_ marks pasted pixels: the step is then named for a paste and there is no
  // hole to restore.
  lifted_from_ = QRect();
  // The picture before the paste, kept for the step PutDown pushes.
  before_float_ = image_;
  selection_ = QRect();
  update();
}

void PainterCanvas::PutDown() {
  // A drag of floating pixels ends here even when nothing floats.
  dragging_float_ = false;
  if (floating_.isNull()) return;
  CopyInto(image_, float_at_, floating_);
  // One step covers the hole left by a lift and the new place, so a single undo restores both; a
  // paste covers only the new place.
  const QRect moved = lifted_from_ | Floated();
  // The put-down pixels, cut to the picture, stay selected and can be lifted again.
  selection_ = Floated() & image_.rect();
  floating_ = QImage();
  PushStep(before_float_, moved, lifted_from_.isEmpty() ? QStringLiteral("貼り付け") : QStringLiteral("移動"));
  before_float_ = QImage();
  update();
}

void PainterCanvas::CancelFloating() {
  if (floating_.isNull()) {
    selection_ = QRect();
  } else {
    // The lift pushed no step, so restoring the saved picture fills the hole with nothing to undo.
    if (!lifted_from_.isEmpty()) image_ = before_float_;
    selection_ = lifted_from_;
    floating_ = QImage();
    before_float_ = QImage();
  }
  dragging_float_ = false;
  update();
}

QPoint PainterCanvas::PixelAt(QPoint widget_point) const {
  // Rounds toward minus infinity, so points left of or above the widget give negative pixels: at
  // zoom 8, x -1 gives pixel -1 where plain division gives 0.
  auto floor_div = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  return QPoint(floor_div(widget_point.x(), zoom_), floor_div(widget_point.y(), zoom_));
}

QRgb PainterCanvas::StrokeColour() const { return tool_ == PaintTool::kEraser || right_button_ ? back_ : fore_; }

void PainterCanvas::Apply(const QPoint& to) {
  const QRgb colour = StrokeColour();
  switch (tool_) {
    case PaintTool::kPencil:
    // Joining the last point to this one leaves no gaps when the pointer moves fast; changed_
    // grows to cover the whole stroke.
    case PaintTool::kEraser: changed_ |= paint::DrawLine(image_, last_, to, colour); break;
    case PaintTool::kLine:
    case PaintTool::kRectangle:
    case PaintTool::kFilledRectangle:
    case PaintTool::kEllipse:
    case PaintTool::kFilledEllipse:
      // The shape so far goes, the shape to this point comes.
      if (!changed_.isEmpty()) CopyInto(image_, changed_.topLeft(), before_.copy(changed_));
      // changed_ is replaced, not grown: after the restore only the current shape differs from
      // before_.
      if (tool_ == PaintTool::kLine)
        changed_ = paint::DrawLine(image_, anchor_, to, colour);
      else if (tool_ == PaintTool::kRectangle || tool_ == PaintTool::kFilledRectangle)
        changed_ = paint::DrawRectangle(image_, anchor_, to, colour, tool_ == PaintTool::kFilledRectangle);
      else
        changed_ = paint::DrawEllipse(image_, anchor_, to, colour, tool_ == PaintTool::kFilledEllipse);
      break;
    default: break;
  }
  last_ = to;
  update();
}

void PainterCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
  // A second button pressed mid-gesture is ignored, so each gesture has one button.
  if (stroking_ || dragging_float_) return;  // the other button while one is down
  const QPoint p = PixelAt(event->position().toPoint());
  // Kept for the whole gesture: StrokeColour and the release test read it.
  right_button_ = event->button() == Qt::RightButton;
  switch (tool_) {
    case PaintTool::kEyedropper:
      // A press off the picture picks nothing.
      if (!image_.rect().contains(p)) return;
      if (right_button_)
        SetBackColour(image_.pixel(p));
      else
        SetForeColour(image_.pixel(p));
      return;
    case PaintTool::kFill: {
      // The whole picture is kept because the fill's area is known only after it runs; PushStep
      // then cuts out what changed.
      const QImage before = image_;
      PushStep(before, paint::FloodFill(image_, p, StrokeColour()), StepName(tool_));
      update();
      return;
    }
    case PaintTool::kSelect:
      // A press on floating pixels drags them; a press inside a selection with nothing floating
      // lifts it; any other press puts floating pixels down and starts a new selection rectangle.
      if (!floating_.isNull() && Floated().contains(p)) {
        dragging_float_ = true;
      } else if (floating_.isNull() && selection_.contains(p)) {
        // Lifts the selected pixels, leaving the background colour.
        before_float_ = image_;
        floating_ = image_.copy(selection_);
        float_at_ = selection_.topLeft();
        lifted_from_ = selection_;
        paint::DrawRectangle(image_, selection_.topLeft(), selection_.bottomRight(), back_, true);
        dragging_float_ = true;
      } else {
        PutDown();
        stroking_ = true;
        anchor_ = p;
        selection_ = QRect();
      }
      // The pressed pixel's offset inside the floating pixels, so a drag moves them without
      // jumping.
      grip_ = p - float_at_;
      update();
      return;
    default: break;
  }
  stroking_ = true;
  // The whole picture, for undo and for redrawing shapes as the pointer moves.
  before_ = image_;
  anchor_ = last_ = p;
  changed_ = QRect();
  // Drawing at the press point at once lets a click without moving still paint.
  Apply(p);
}

void PainterCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = PixelAt(event->position().toPoint());
  emit PointerMoved(image_.rect().contains(p) ? p : QPoint(-1, -1));
  if (dragging_float_) {
    float_at_ = p - grip_;
    update();
  } else if (stroking_ && tool_ == PaintTool::kSelect) {
    // From the anchor to the pointer in either direction, both included, cut to the picture.
    selection_ = QRect(anchor_, p).normalized() & image_.rect();
    update();
  } else if (stroking_ && p != last_) {
    Apply(p);
  }
}

void PainterCanvas::mouseReleaseEvent(QMouseEvent* event) {
  // Only the button that began the gesture ends it.
  if (event->button() != (right_button_ ? Qt::RightButton : Qt::LeftButton)) return;
  if (dragging_float_) {
    dragging_float_ = false;
    // Dragging floating pixels pushes no step: they keep floating until put down.
    return;
  }
  if (!stroking_) return;
  stroking_ = false;
  // Marking a selection records nothing.
  if (tool_ == PaintTool::kSelect) return;
  const QPoint p = PixelAt(event->position().toPoint());
  // Draws the release point in case no move event reached it.
  if (p != last_) Apply(p);
  PushStep(before_, changed_, StepName(tool_));
  // The saved picture is dropped so it is not held between strokes.
  before_ = QImage();
}

void PainterCanvas::leaveEvent(QEvent*) { emit PointerMoved(QPoint(-1, -1)); }

void PainterCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  if (event->angleDelta().y() > 0)
    ZoomIn();
  else if (event->angleDelta().y() < 0)
    ZoomOut();
  event->accept();
}

void PainterCanvas::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: PutDown(); break;
    case Qt::Key_Escape: CancelFloating(); break;
    // QWidget's handler passes unhandled keys on to the parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void PainterCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect() & rect();
  if (exposed.isEmpty()) return;
  // Only the pixels in view are scaled up.
  const QPoint first = PixelAt(exposed.topLeft());
  const QPoint last = PixelAt(exposed.bottomRight());
  // Every pixel at least partly inside the exposed area.
  const QRect pixels = QRect(first, last) & image_.rect();
  // Smoothing is off by default, so each picture pixel becomes a solid zoom by zoom square.
  painter.drawImage(QRect(pixels.topLeft() * zoom_, pixels.size() * zoom_), image_, pixels);
  if (!floating_.isNull()) {
    // Translating by -float_at_ turns picture coordinates into coordinates inside floating_.
    const QRect shown = Floated() & image_.rect() & pixels;
    if (!shown.isEmpty())
      painter.drawImage(QRect(shown.topLeft() * zoom_, shown.size() * zoom_), floating_, shown.translated(-float_at_));
  }
  if (grid_ && zoom_ >= kGridFromZoom) {
    painter.setPen(QColor(128, 128, 128, 110));
    // right() + 1 also draws the far edge of the last pixel.
    for (int x = pixels.left(); x <= pixels.right() + 1; ++x)
      painter.drawLine(x * zoom_, exposed.top(), x * zoom_, exposed.bottom());
    for (int y = pixels.top(); y <= pixels.bottom() + 1; ++y)
      painter.drawLine(exposed.left(), y * zoom_, exposed.right(), y * zoom_);
  }
  const QRect marked = Selection();
  if (!marked.isEmpty()) {
    const QRect box(marked.topLeft() * zoom_, marked.size() * zoom_);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1));
    // A 1-pixel pen draws one pixel beyond a rectangle's width and height, so the box is shrunk by
    // one to stay on the selected pixels.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // A black dash over the white line stays visible on any colour.
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
}
