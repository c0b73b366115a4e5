#pragma once
#include <QImage>
#include <QWidget>

class QUndoStack;

// The painter's tools, in the order of the tool bar.
enum class PaintTool {
  kPencil,
  kEraser,
  kLine,
  kRectangle,
  kFilledRectangle,
  kEllipse,
  kFilledEllipse,
  kFill,
  kEyedropper,
  kSelect,
};

// The picture being painted, shown zoomed with a pixel grid. Every stroke,
// shape, fill and change of the whole picture is one step of the undo
// stack. The left button paints in the drawing colour, the right button in
// the background colour (the eraser always paints in the background colour).
//
// The selection tool marks a rectangle; dragging inside it lifts its pixels
// (leaving the background colour behind) and moves them. Lifted or pasted
// pixels float over the picture until they are put down: by a press outside
// them, Return, another tool, or any command on the picture.
class PainterCanvas : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 32;

  PainterCanvas(QUndoStack& undo, QWidget* parent = nullptr);

  // The picture with any floating pixels put down.
  QImage Picture();
  // A new or opened picture: the undo steps go.
  void Load(const QImage& image);
  // Changes the whole picture as one undo step (turns, canvas size, mask).
  void ReplacePicture(const QImage& image, const QString& step);
  QSize PictureSize() const { return image_.size(); }

  PaintTool tool() const { return tool_; }
  void SetTool(PaintTool tool);
  QRgb foreColour() const { return fore_; }
  QRgb backColour() const { return back_; }
  void SetForeColour(QRgb colour);
  void SetBackColour(QRgb colour);

  // A drag of the mouse is under way: commands wait until it ends.
  bool Busy() const { return stroking_ || dragging_float_; }

  int zoom() const { return zoom_; }
  void SetZoom(int zoom);
  // The largest zoom, at most 8, at which the whole picture fits `room`.
  void FitZoom(QSize room);
  void ZoomIn();
  void ZoomOut();
  bool grid() const { return grid_; }
  void SetGrid(bool on);

  // The selection, in picture pixels (empty: none).
  QRect Selection() const;
  void SelectAll();
  // The selected pixels (the whole picture without a selection).
  QImage SelectedPixels() const;
  // Fills the selection with the background colour, one undo step.
  void DeleteSelection();
  // Pixels from elsewhere float at the top-left corner of the view.
  void Paste(const QImage& image);
  void PutDown();
  // Drops pasted pixels, or puts lifted ones back where they were.
  void CancelFloating();

  // The pixel under a point of the widget.
  QPoint PixelAt(QPoint widget_point) const;

  QSize sizeHint() const override;

 signals:
  void ColoursChanged();
  // The pointer over the picture (outside: an invalid point).
  void PointerMoved(QPoint pixel);
  void ZoomChanged(int zoom);
  // The tool chosen from the canvas (a paste chooses the selection tool).
  void ToolChanged(PaintTool tool);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class PixelsStep;
  void SetPixels(const QRect& rect, const QImage& pixels, bool whole);
  void PushStep(const QImage& before, const QRect& rect, const QString& text);
  void Apply(const QPoint& to);
  QRect Floated() const { return QRect(float_at_, floating_.size()); }
  QRgb StrokeColour() const;
  void Relayout();

  QUndoStack& undo_;
  QImage image_;
  PaintTool tool_ = PaintTool::kPencil;
  QRgb fore_ = 0xFFFFFFFF, back_ = 0xFF000000;
  int zoom_ = 8;
  bool grid_ = true;

  // The stroke under way: the picture when it began, the button, where it
  // began and was last, and what it changed so far.
  bool stroking_ = false;
  bool right_button_ = false;
  QImage before_;
  QPoint anchor_, last_;
  QRect changed_;

  // Selection and floating pixels.
  QRect selection_;
  QImage floating_;
  QPoint float_at_;
  QRect lifted_from_;  // empty for pasted pixels
  QImage before_float_;
  bool dragging_float_ = false;
  QPoint grip_;  // where in the floating pixels the drag holds them
};
