#pragma once
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "model/result.h"

// The painter's operations on a picture (a QImage in Format_RGB32), free of
// widgets. The drawing operations write only the pixels inside the picture
// (a shape may run off its edges) and return the rectangle they changed,
// empty when nothing changed.
namespace paint {

// The sizes a picture may have: the sizes PUT accepts.
inline constexpr int kMinSide = 1;
inline constexpr int kMaxSide = 1024;
bool FitsSize(QSize size);

// A new picture of `size` (clamped to the accepted sizes) in one colour.
QImage NewPicture(QSize size, QRgb colour);

// The pixels of a one-pixel line from `a` to `b`, both ends included, one
// pixel per step along the longer axis.
std::vector<QPoint> LinePoints(QPoint a, QPoint b);

QRect DrawLine(QImage& image, QPoint a, QPoint b, QRgb colour);
// The rectangle with corners `a` and `b` (both included), its outline or filled.
QRect DrawRectangle(QImage& image, QPoint a, QPoint b, QRgb colour, bool filled);
// The ellipse inside the rectangle with corners `a` and `b`, touching its sides.
QRect DrawEllipse(QImage& image, QPoint a, QPoint b, QRgb colour, bool filled);
// Fills the 4-connected area of the colour at `seed` with `colour`.
QRect FloodFill(QImage& image, QPoint seed, QRgb colour);

enum class Turn { kFlipHorizontal, kFlipVertical, kRotateRight, kRotateLeft, kRotate180 };
QImage Turned(const QImage& image, Turn turn);

// The picture on a canvas of `size` (clamped to the accepted sizes): kept at
// the top-left corner, cut off or widened with `fill`.
QImage ResizedCanvas(const QImage& image, QSize size, QRgb fill);

// The mask for drawing a sprite with a see-through background: PUT the mask
// with AND, then the sprite with OR. Pixels of the background colour become
// white (the screen shows through), every other pixel black.
QImage MaskOf(const QImage& sprite, QRgb background);
// The sprite as OR needs it: its background colour turned black.
QImage SpriteForMask(const QImage& sprite, QRgb background);

// The colour code that DOT, LIN and BOX take for a colour: 0 to 7 for the
// eight colours of the codes, else the colour value (0xBBGGRR) negated.
QString ColourCode(QRgb colour);
// The colour of the code `code` (0..7).
QRgb CodeColour(int code);
inline constexpr int kCodeColours = 8;

// A picture as a 24-bit bitmap file, the kind PUT reads.
Result<QByteArray> BitmapBytes(const QImage& image);
// A picture read from the bytes of an image file (a bitmap, or any kind the
// system reads, as a picture pasted from elsewhere), in Format_RGB32.
// Refused when it is no picture or larger than the accepted sizes.
Result<QImage> PictureFromBytes(const QByteArray& bytes);

}  // namespace paint
