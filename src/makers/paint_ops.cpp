/*
 * Pixel operations on Format_RGB32 pictures: drawing shapes, flood fill, turning, resizing the
 * canvas, sprite masks, colour codes and bitmap conversion. Drawing writes straight into scan
 * lines through two clipping helpers, one for a single pixel and one for a horizontal run, and
 * each grows the caller's changed rectangle, so callers learn what to redraw or record for undo.
 * Colours are compared on their RGB bits only and written with full alpha, so a stored alpha byte
 * never makes two colours differ. Loading checks the size against the accepted range both before
 * and after decoding.
 */
#include "makers/paint_ops.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "interpreter/screen.h"

namespace paint {

namespace {

// The red, green and blue bytes of a QRgb; the top byte, alpha, is left out of comparisons.
constexpr QRgb kRgbBits = 0x00FFFFFF;

bool SameColour(QRgb a, QRgb b) { return (a & kRgbBits) == (b & kRgbBits); }

// Each side is clamped on its own, so 0 by 2000 becomes 1 by 1024.
QSize Clamped(QSize size) {
  return QSize(std::clamp(size.width(), kMinSide, kMaxSide), std::clamp(size.height(), kMinSide, kMaxSide));
}

// Sets the pixel when it lies on the picture; grows `changed` by it.
void Plot(QImage& image, int x, int y, QRgb colour, QRect& changed) {
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
  // The alpha byte is forced full, so every written pixel is opaque whatever alpha `colour`
  // carried.
  row[x] = colour | 0xFF000000;
  // Uniting with a null QRect gives the other rectangle, so the first plotted pixel makes
  // `changed` that one pixel.
  changed |= QRect(x, y, 1, 1);
}

// The pixels from `x0` to `x1` on row `y`, clipped to the picture.
void Span(QImage& image, int x0, int x1, int y, QRgb colour, QRect& changed) {
  if (y < 0 || y >= image.height()) return;
  // Ends may come in either order; a run wholly off the picture leaves x0 past x1 after clipping
  // and writes nothing.
  if (x0 > x1) std::swap(x0, x1);
  x0 = std::max(x0, 0);
  x1 = std::min(x1, image.width() - 1);
  if (x0 > x1) return;
  auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
  // x1 is included, hence the end pointer one past it.
  std::fill(row + x0, row + x1 + 1, colour | 0xFF000000);
  changed |= QRect(x0, y, x1 - x0 + 1, 1);
}

}  // namespace

bool FitsSize(QSize size) {
  return size.width() >= kMinSide && size.width() <= kMaxSide && size.height() >= kMinSide && size.height() <= kMaxSide;
}

QImage NewPicture(QSize size, QRgb colour) {
  // This format keeps each pixel as one 32-bit QRgb, which the scan-line writes in this file rely
  // on.
  QImage image(Clamped(size), QImage::Format_RGB32);
  image.fill(colour | 0xFF000000);
  return image;
}

std::vector<QPoint> LinePoints(QPoint a, QPoint b) {
  // Bresenham's line: the error term says when the shorter axis steps.
  const int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
  // dy is kept negative, so err = dx + dy starts as the difference of the two extents.
  const int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
  std::vector<QPoint> points;
  // The count is exact: one point per step along the longer axis plus the start.
  points.reserve(size_t(std::max(dx, -dy)) + 1);
  int x = a.x(), y = a.y();
  int err = dx + dy;
  for (;;) {
    points.emplace_back(x, y);
    // Stops exactly on `b`; when a equals b the line is that single point.
    if (x == b.x() && y == b.y()) break;
    // e2 >= dy steps x and e2 <= dx steps y; both in one round make a diagonal step. From (0,0) to
    // (3,1): dx 3, dy -1, err 2, giving (0,0), (1,0), (2,1), (3,1).
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return points;
}

QRect DrawLine(QImage& image, QPoint a, QPoint b, QRgb colour) {
  QRect changed;
  // Plot skips points off the picture, so a line may start or end outside it.
  for (const QPoint& p : LinePoints(a, b)) Plot(image, p.x(), p.y(), colour, changed);
  return changed;
}

QRect DrawRectangle(QImage& image, QPoint a, QPoint b, QRgb colour, bool filled) {
  // Corners in any order are normalized, and a QRect built from two points includes both: (2,2)
  // and (4,3) cover 3 by 2 pixels.
  const QRect box(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
  QRect changed;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    // Top and bottom rows are whole spans and the rows between get only their two end pixels
    // unless filled; a one-row box is drawn once, as its top.
    if (filled || y == box.top() || y == box.bottom()) {
      Span(image, box.left(), box.right(), y, colour, changed);
    } else {
      Plot(image, box.left(), y, colour, changed);
      Plot(image, box.right(), y, colour, changed);
    }
  }
  return changed;
}

QRect DrawEllipse(QImage& image, QPoint a, QPoint b, QRgb colour, bool filled) {
  // The ellipse of the rectangle's inner size, drawn a quadrant point at a
  // time by an error term (Bresenham's way for ellipses, in 64 bits: the
  // terms grow with the cube of the side).
  QRect changed;
  // Draws one row: the span between the two sides when filled, else only the two side pixels.
  auto put = [&](qint64 left, qint64 right, qint64 y) {
    if (filled) {
      Span(image, int(left), int(right), int(y), colour, changed);
    } else {
      Plot(image, int(left), int(y), colour, changed);
      Plot(image, int(right), int(y), colour, changed);
    }
  };
  qint64 x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
  qint64 y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
  // w and h are corner differences, one less than the pixel extents: corners (0,0) and (4,2) give
  // w 4 and h 2.
  qint64 w = x1 - x0, h = y1 - y0;
  const qint64 h_odd = h & 1;
  qint64 dx = 4 * (1 - w) * h * h, dy = 4 * (h_odd + 1) * w * w;
  qint64 err = dx + dy + h_odd * w * w;
  // When h is odd the pixel height is even and the middle falls between two rows, so y1 starts one
  // row above y0: for rows 0 to 3, y0 is 2 and y1 is 1.
  y0 += (h + 1) / 2;
  y1 = y0 - h_odd;
  const qint64 step_y = 8 * w * w, step_x = 8 * h * h;
  // From the middle row or rows, with x0 and x1 at the left and right sides, each round puts the
  // current pair of rows, then moves outward in y, inward in x, or both, as the error term says,
  // until the sides cross.
  do {
    put(x0, x1, y0);
    put(x0, x1, y1);
    const qint64 e2 = 2 * err;
    if (e2 <= dy) {
      ++y0;
      --y1;
      err += dy += step_y;
    }
    // err and dy are read after any y step just taken, so this test sees the updated values.
    if (e2 >= dx || 2 * err > dy) {
      ++x0;
      --x1;
      err += dx += step_x;
    }
  } while (x0 <= x1);
  // A flat ellipse (width 1 or 2) stops early: its tips are finished here.
  while (y0 - y1 <= h) {
    // x0 - 1 and x1 + 1 step back over the crossing the loop ended on.
    put(x0 - 1, x1 + 1, y0++);
    put(x0 - 1, x1 + 1, y1--);
  }
  return changed;
}

QRect FloodFill(QImage& image, QPoint seed, QRgb colour) {
  QRect changed;
  // A seed off the picture changes nothing and gives an empty rectangle.
  if (!image.rect().contains(seed)) return changed;
  const QRgb target = image.pixel(seed) & kRgbBits;
  colour = colour | 0xFF000000;
  // With the target colour equal to the fill colour every filled pixel would still match and be
  // queued again without end, so nothing is done.
  if (SameColour(target, colour)) return changed;
  const int width = image.width(), height = image.height();
  auto is_target = [&](int x, int y) {
    return SameColour(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x], target);
  };
  // Scan-line fill: each entry is one pixel of a run still to fill. A run is
  // filled whole when taken and adds only the first pixel of each run beside
  // it, above and below, so the list holds at most twice as many entries
  // as the picture has pixels, whatever its shape.
  std::vector<QPoint> pending{seed};
  while (!pending.empty()) {
    const QPoint p = pending.back();
    pending.pop_back();
    const int y = p.y();
    // An entry queued twice, or filled since by another run, no longer matches and is dropped.
    if (!is_target(p.x(), y)) continue;
    int left = p.x(), right = p.x();
    while (left > 0 && is_target(left - 1, y)) --left;
    while (right < width - 1 && is_target(right + 1, y)) ++right;
    Span(image, left, right, y, colour, changed);
    // Only columns under the filled span are scanned in the rows beside it; target pixels further
    // out are reached when their run is widened.
    for (const int row : {y - 1, y + 1}) {
      if (row < 0 || row >= height) continue;
      bool in_run = false;
      for (int x = left; x <= right; ++x) {
        const bool here = is_target(x, row);
        if (here && !in_run) pending.emplace_back(x, row);
        in_run = here;
      }
    }
  }
  return changed;
}

QImage Turned(const QImage& image, Turn turn) {
  switch (turn) {
    case Turn::kFlipHorizontal: return image.mirrored(true, false);
    case Turn::kFlipVertical: return image.mirrored(false, true);
    // In Qt's coordinates y grows downward, so a positive angle turns clockwise on screen;
    // transformed() shifts the result back to the origin.
    case Turn::kRotateRight: return image.transformed(QTransform().rotate(90));
    case Turn::kRotateLeft: return image.transformed(QTransform().rotate(-90));
    case Turn::kRotate180: return image.transformed(QTransform().rotate(180));
  }
  // Reached only for a value outside the enumerators: the picture comes back unchanged.
  return image;
}

QImage ResizedCanvas(const QImage& image, QSize size, QRgb fill) {
  // The fill covers the whole new canvas first, so area beyond the old picture shows `fill` and
  // parts past the new size are cut off.
  QImage resized = NewPicture(size, fill);
  QPainter painter(&resized);
  // Source mode copies the pixels as they are rather than blending them by alpha.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
  return resized;
}

QImage MaskOf(const QImage& sprite, QRgb background) {
  // Not filled first: the loop sets every pixel.
  QImage mask(sprite.size(), QImage::Format_RGB32);
  // Converting first lets the loop read any input format as rows of QRgb.
  const QImage source = sprite.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < source.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    for (int x = 0; x < source.width(); ++x) out[x] = SameColour(in[x], background) ? 0xFFFFFFFF : 0xFF000000;
  }
  return mask;
}

QImage SpriteForMask(const QImage& sprite, QRgb background) {
  // Works on a converted copy, leaving the caller's sprite as it was.
  QImage result = sprite.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x)
      if (SameColour(row[x], background)) row[x] = 0xFF000000;
  }
  return result;
}

QString ColourCode(QRgb colour) {
  const uint32_t value = ValueFromColour(colour);
  // std::find takes the first match, so a value listed twice gives the lower index.
  const auto* found = std::find(std::begin(kPalette), std::end(kPalette), value);
  if (found != std::end(kPalette)) return QString::number(found - std::begin(kPalette));
  // Negated in 64 bits, so the sign is right for any 32-bit value: 0x123456, when not in kPalette,
  // gives "-1193046".
  return QString::number(-qint64(value));
}

// Codes outside 0..7 are clamped: -3 reads entry 0 and 12 reads entry 7.
QRgb CodeColour(int code) { return ColourFromValue(kPalette[std::clamp(code, 0, kCodeColours - 1)]).rgb(); }

Result<QByteArray> BitmapBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Qt writes pictures without a colour table as 24 bits a pixel.
  if (!QImageWriter(&buffer, "bmp").write(image.convertToFormat(QImage::Format_RGB32)))
    return Error{QStringLiteral("画像を作れませんでした")};
  // On success the buffer has filled `bytes`, which is returned.
  return bytes;
}

Result<QImage> PictureFromBytes(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // reader.size() comes from the file's header, so an oversized picture is refused before
  // decoding; when the format cannot tell its size the check waits until after reading.
  const QSize size = reader.size();
  if (size.isValid() && !FitsSize(size)) return Error{QStringLiteral("画像サイズが不正です")};
  const QImage image = reader.read();
  if (image.isNull()) return Error{QStringLiteral("画像ファイルが不正です")};
  if (!FitsSize(image.size())) return Error{QStringLiteral("画像サイズが不正です")};
  // Every accepted picture leaves in the format the drawing operations write into.
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace paint
