#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>

#include "model/result.h"

struct RunContext;

// The surfaces of one run: the drawing surface, the display copy that REF
// fills, and the scratch surface that GET and PUT pass bitmaps through.
// A plain object, so the executors and the headless runner draw without a
// window; the run window only shows it.
class Screen {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  Screen();

  QImage drawing;  // every drawing goes here
  QImage display;  // what the last REF copied; shown when auto refresh is off
  QImage scratch;  // takes the size of the last bitmap loaded

  // Text state, set by POS and kept for the whole run; the face is the
  // run's (RunServices::text_face).
  QColor fore_colour = Qt::white;
  double font_size = 9;
  QPointF position;

  // Called after every change of the drawing surface, and after REF has
  // filled the display copy.
  std::function<void()> changed, refreshed;
  void Changed() const {
    if (changed) changed();
  }
  void Refreshed() const {
    if (refreshed) refreshed();
  }
};

// Colour values are 0xBBGGRR: red in the low byte.
QColor ColourFromValue(uint32_t value);
uint32_t ValueFromColour(QRgb rgb);

// The palette of colour codes 0..7, as colour values.
inline constexpr uint32_t kPalette[8] = {0x000000, 0xFF0000, 0x0000FF, 0xFF00FF,
                                         0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF};

// Turns a colour code (0..7, or −value) into the decimal colour value in
// place; fails with "カラーコードが不正です" for 8 and above.
Status ValidateColorCode(RunContext& run, QString& text);

// A resolved number as a whole pixel position, halves to even. Positions far
// outside any surface are pinned to the edge of a wide band around it, so
// they stay off the surface without overflowing.
int PixelPosition(double number);
