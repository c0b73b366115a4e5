/*
 * Builds the run's black 640 by 480 surfaces, converts colour values to and from QColor and QRgb,
 * and turns resolved numbers into clamped pixel positions.
 */
#include "interpreter/screen.h"

#include <QFont>
#include <algorithm>

#include "interpreter/numbers.h"

namespace {
QImage BlackSurface() {
  QImage image(Screen::kWidth, Screen::kHeight, QImage::Format_RGB32);
  image.fill(Qt::black);
  // Point sizes turn into pixels at the usual 96 dots per inch.
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  return image;
}
}  // namespace

Screen::Screen() : drawing(BlackSurface()), display(BlackSurface()) {}

QColor ColourFromValue(uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

uint32_t ValueFromColour(QRgb rgb) {
  return uint32_t(qRed(rgb)) | uint32_t(qGreen(rgb)) << 8 | uint32_t(qBlue(rgb)) << 16;
}

int PixelPosition(double number) {
  // kBand is 1048576, so a number such as 3e9 becomes 1048576 instead of overflowing int.
  constexpr double kBand = 1 << 20;
  return int(std::clamp(RoundHalfEven(number), -kBand, kBand));
}
