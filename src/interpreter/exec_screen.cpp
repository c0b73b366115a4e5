// Text output and drawing on the drawing surface, and the colour codes.
#include <QPainter>
#include <cmath>
#include <optional>

#include "interpreter/executors.h"
#include "interpreter/numbers.h"
#include "interpreter/operands.h"
#include "interpreter/run.h"
#include "interpreter/screen.h"
#include "model/catalogue.h"
#include "model/task_text.h"

namespace {

const QString kBadColour = QStringLiteral("カラーコードが不正です");

// Shapes whose coordinates lie this far out are off the surface; Qt's
// rasteriser is not asked to handle numbers of any size.
constexpr double kFar = 1e6;
bool Near(std::initializer_list<double> values) {
  for (double v : values)
    if (!(std::fabs(v) <= kFar)) return false;
  return true;
}

// The colour of a colour-code operand (a number). Values above 0xFFFFFF name
// no colour and are refused like codes of 8 and above.
Status ColourOperand(RunContext& run, const QString& operand, QColor& colour) {
  QString code = operand;
  TRY(ResolveOperand(run, code, Accepts::kNumber));
  TRY(ValidateColorCode(run, code));
  const double value = RoundHalfEven(TextToNumber(code));
  if (!(value >= 0 && value <= 0xFFFFFF)) return Error{kBadColour};
  colour = ColourFromValue(uint32_t(value));
  return Ok();
}

// A painter on the drawing surface with a one-pixel solid pen, no smoothing.
struct SurfacePainter : QPainter {
  SurfacePainter(Screen& screen, const QColor& colour) : QPainter(&screen.drawing) {
    setRenderHint(QPainter::Antialiasing, false);
    setPen(QPen(colour, 0));
    setBrush(Qt::NoBrush);
  }
};

}  // namespace

Status ValidateColorCode(RunContext&, QString& text) {
  const double v = TextToNumber(text);
  if (v >= 8) return Error{kBadColour};
  if (v >= 0 && v == std::floor(v))
    text = QString::number(kPalette[int(v)]);
  else if (v < 0)
    text = NumberToText(-v);
  return Ok();
}

Status ExecPOS(RunContext& run) {
  const CoordinatePair& at = Pair(run, 1);
  double x = 0, y = 0, size = 0;
  TRY(ResolveNumbers(run, {{at.x, x}, {at.y, y}}));
  QString text = Operand(run, 1);
  TRY(ResolveOperand(run, text, Accepts::kNumberOrString));
  TRY(ResolveNumber(run, Operand(run, 2), size));
  if (IsString(text)) text = text.mid(1, text.size() - 2);  // the string's quotes
  Screen* screen = run.screen;
  if (!screen) return Ok();
  // Every colour name in the colour slot counts; the last of the palette wins.
  const QString& colour = Operand(run, 3);
  const QStringList names = choices::ColourNames();
  for (int code = 0; code < names.size(); ++code)
    if (colour.contains(names[code])) screen->fore_colour = ColourFromValue(kPalette[code]);
  screen->position = QPointF(x, y);
  screen->font_size = size;
  if (Near({screen->position.x(), screen->position.y()})) {
    QFont font(run.services.text_face);
    font.setPointSizeF(std::clamp(screen->font_size, 1.0, 1000.0));
    font.setStyleStrategy(QFont::NoAntialias);  // pixels in the exact colour, as PNT reads them
    QPainter painter(&screen->drawing);
    painter.setFont(font);
    painter.setPen(screen->fore_colour);
    painter.drawText(QRectF(screen->position, QSizeF(kFar, kFar)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                     text);
  }
  screen->Changed();
  return Ok();
}

Status ExecCLS(RunContext& run) {
  if (!run.screen) return Ok();
  run.screen->drawing.fill(Qt::black);
  run.screen->Changed();
  return Ok();
}

Status ExecDOT(RunContext& run) {
  const CoordinatePair& at = Pair(run, 1);
  double x = 0, y = 0;
  TRY(ResolveNumbers(run, {{at.x, x}, {at.y, y}}));
  QColor colour;
  TRY(ColourOperand(run, Operand(run, 1), colour));
  if (!run.screen) return Ok();
  QImage& surface = run.screen->drawing;
  const QPoint point(PixelPosition(x), PixelPosition(y));
  if (surface.rect().contains(point)) surface.setPixel(point, colour.rgb());
  run.screen->Changed();
  return Ok();
}

Status ExecLIN(RunContext& run) {
  const CoordinatePair& first = Pair(run, 1);
  const CoordinatePair& second = Pair(run, 2);
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  TRY(ResolveNumbers(run, {{first.x, x1}, {first.y, y1}, {second.x, x2}, {second.y, y2}}));
  QColor colour;
  TRY(ColourOperand(run, OperandAfterFirstPair(run, 1), colour));
  if (!run.screen) return Ok();
  const QPointF from(x1, y1), to(x2, y2);
  if (Near({from.x(), from.y(), to.x(), to.y()})) {
    SurfacePainter painter(*run.screen, colour);
    const QRectF box = QRectF(from, to).normalized();
    const QString& shape = OperandAfterFirstPair(run, 2);
    if (shape.contains(words::ShapeLine())) painter.drawLine(from, to);
    if (shape.contains(words::ShapeOutline())) painter.drawRect(box);
    // Edge and inside: both corners included, like the outline.
    if (shape.contains(words::ShapeFill())) painter.fillRect(box.adjusted(0, 0, 1, 1), colour);
  }
  run.screen->Changed();
  return Ok();
}

Status ExecARC(RunContext& run) {
  const CoordinatePair& at = Pair(run, 1);
  double x = 0, y = 0, radius = 0;
  TRY(ResolveNumbers(run, {{at.x, x}, {at.y, y}, {Operand(run, 1), radius}}));
  QColor colour;
  TRY(ColourOperand(run, Operand(run, 2), colour));
  if (!run.screen) return Ok();
  const QPointF centre(x, y);
  const double r = std::fabs(radius);
  if (Near({centre.x(), centre.y(), r})) {
    SurfacePainter painter(*run.screen, colour);
    painter.drawEllipse(centre, r, r);
  }
  run.screen->Changed();
  return Ok();
}

Status ExecPNT(RunContext& run) {
  const CoordinatePair& at = Pair(run, 1);
  double x = 0, y = 0;
  TRY(ResolveNumbers(run, {{at.x, x}, {at.y, y}}));
  // A point off the surface (or a run without one) reads as -1.
  int64_t c = -1;
  const QPoint point(PixelPosition(x), PixelPosition(y));
  if (run.screen && run.screen->drawing.rect().contains(point)) c = ValueFromColour(run.screen->drawing.pixel(point));
  QString result = NumberToText(double(-c));
  for (int code = 0; code < 8; ++code)
    if (c == kPalette[code]) result = QString::number(code);
  return SetVariableValue(run, Operand(run, 1), result);
}
