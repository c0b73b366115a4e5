/*
 * Checks the paint operations by the pixels they leave on small pictures: lines, rectangles,
 * ellipses, flood fills, flips and rotations, canvas resizing, transparency masks, colour codes
 * and bitmap encoding. Every drawing call returns the rectangle it changed, and the tests compare
 * that rectangle with the bounds of the painted pixels found by BoundsOf. Pictures start as one
 * known colour from paint::NewPicture, and CountOf compares full ARGB values, so expected colours
 * carry an alpha of FF.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

#include "makers/paint_ops.h"

namespace {

// Opaque values with alpha FF, because pixel() results are compared with them in full.
constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00;

int CountOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

// The smallest rectangle that holds every pixel of the colour.
QRect BoundsOf(const QImage& image, QRgb colour) {
  // Uniting an empty QRect with a 1×1 rectangle gives that rectangle, so the bounds grow from
  // nothing; with no matching pixel the result stays empty.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

TEST(Line, EveryOctantStepsOnePixelAlongTheLongerAxisAndStaysOnTheLine) {
  // The eight octants (steep and flat in each quadrant), the four axes, the
  // four diagonals and a single point.
  const QPoint ends[] = {{7, 3},  {3, 7},  {-3, 7}, {-7, 3}, {-7, -3}, {-3, -7}, {3, -7}, {7, -3},   {9, 0},  {0, 9},
                         {-9, 0}, {0, -9}, {5, 5},  {-5, 5}, {-5, -5}, {5, -5},  {0, 0},  {1000, 1}, {1, 999}};
  // The start lies away from the origin so that negative offsets keep every point in positive
  // coordinates; LinePoints takes no picture, so nothing is clipped.
  const QPoint a(20, 30);
  for (const QPoint& offset : ends) {
    const QPoint b = a + offset;
    SCOPED_TRACE(testing::Message() << "to " << offset.x() << "," << offset.y());
    const std::vector<QPoint> points = paint::LinePoints(a, b);
    const int dx = b.x() - a.x(), dy = b.y() - a.y();
    const int longer = std::max(std::abs(dx), std::abs(dy));
    // One point per step along the longer axis, plus the start; for example, the offset (7,3)
    // gives 8 points and (1000,1) gives 1001.
    ASSERT_EQ(int(points.size()), longer + 1);
    EXPECT_EQ(points.front(), a);
    EXPECT_EQ(points.back(), b);
    for (size_t i = 1; i < points.size(); ++i) {
      const QPoint step = points[i] - points[i - 1];
      EXPECT_LE(std::abs(step.x()), 1);
      EXPECT_LE(std::abs(step.y()), 1);
      // Along the longer axis every step moves by exactly one, so no pixel repeats or is skipped;
      // on diagonals, where both axes are equal, x is treated as the longer one.
      EXPECT_EQ(std::abs(std::abs(dx) >= std::abs(dy) ? step.x() : step.y()), 1);
    }
    // Each pixel is the nearest one to the true line on its column (or row).
    for (const QPoint& p : points) {
      // A single point has no direction, and the division below would be by zero.
      if (longer == 0) break;
      const QPoint d = p - a;
      // Distance from the true line, measured along the shorter axis: for the offset (7,3) the
      // point (4,2) gives 2 − 3·4/7 ≈ 0.29, within half a pixel.
      const double off =
          std::abs(dx) >= std::abs(dy) ? d.y() - double(dy) * d.x() / dx : d.x() - double(dx) * d.y() / dy;
      EXPECT_LE(std::abs(off), 0.5) << p.x() << "," << p.y();
    }
  }
}

// The diagonal from (−10,−10) to (20,20) crosses the 8×6 picture only at (0,0) through (5,5), so
// six pixels change and the returned rectangle covers just those. A line lying wholly off the
// picture returns an empty rectangle and paints nothing.
TEST(Line, RunsOffThePictureWithoutHarm) {
  QImage image = paint::NewPicture({8, 6}, kBlack);
  const QRect changed = paint::DrawLine(image, {-10, -10}, {20, 20}, kWhite);
  EXPECT_EQ(changed, QRect(0, 0, 6, 6));
  EXPECT_EQ(CountOf(image, kWhite), 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.pixel(i, i), kWhite);
  EXPECT_TRUE(paint::DrawLine(image, {-5, -1}, {-1, -5}, kRed).isEmpty());
  EXPECT_EQ(CountOf(image, kRed), 0);
}

TEST(Rectangle, OutlineAndFilledFromAnyTwoCorners) {
  struct Case {
    QPoint a, b;
    bool filled;
    int pixels;
    QRect bounds;
  };
  // A 5×3 outline has 5 pixels on its top and bottom rows plus 1 at each end of the middle row, 12
  // in all; filled it has 15. Corners may come in any order. In the last case only the right
  // column x=2 and the bottom row y=2 fall on the picture, sharing (2,2), which makes 5 pixels.
  const Case cases[] = {
      {{2, 3}, {6, 5}, false, 5 * 2 + 1 * 2, QRect(2, 3, 5, 3)},
      {{6, 5}, {2, 3}, false, 5 * 2 + 1 * 2, QRect(2, 3, 5, 3)},
      {{6, 3}, {2, 5}, true, 15, QRect(2, 3, 5, 3)},
      {{4, 4}, {4, 4}, false, 1, QRect(4, 4, 1, 1)},
      {{1, 2}, {1, 7}, false, 6, QRect(1, 2, 1, 6)},
      {{-3, -3}, {2, 2}, false, 5, QRect(0, 2, 3, 1) | QRect(2, 0, 1, 3)},  // only the parts on the picture
  };
  for (const Case& c : cases) {
    QImage image = paint::NewPicture({10, 10}, kBlack);
    const QRect changed = paint::DrawRectangle(image, c.a, c.b, kWhite, c.filled);
    EXPECT_EQ(CountOf(image, kWhite), c.pixels) << c.a.x() << "," << c.a.y();
    EXPECT_EQ(BoundsOf(image, kWhite), c.bounds);
    EXPECT_EQ(changed, c.bounds);
  }
}

// The outline is drawn from bottom-right to top-left and the fill from top-left to bottom-right,
// so both corner orders must give the same box. The boxes include ones a single pixel wide or
// tall.
TEST(Ellipse, TouchesEverySideOfItsBoxSymmetricAndClosed) {
  const QRect boxes[] = {QRect(5, 5, 1, 1),   QRect(5, 5, 1, 7), QRect(5, 5, 7, 1),   QRect(5, 5, 2, 2),
                         QRect(5, 5, 3, 3),   QRect(5, 5, 6, 4), QRect(5, 5, 10, 10), QRect(5, 5, 11, 6),
                         QRect(4, 6, 40, 17), QRect(3, 3, 2, 9), QRect(3, 3, 60, 60)};
  for (const QRect& box : boxes) {
    SCOPED_TRACE(testing::Message() << box.width() << "x" << box.height());
    QImage outline = paint::NewPicture({70, 70}, kBlack);
    const QRect changed = paint::DrawEllipse(outline, box.bottomRight(), box.topLeft(), kWhite, false);
    EXPECT_EQ(BoundsOf(outline, kWhite), box);
    EXPECT_EQ(changed, box);
    EXPECT_EQ(outline.copy(box), outline.copy(box).mirrored(true, false));
    EXPECT_EQ(outline.copy(box), outline.copy(box).mirrored(false, true));
    QImage filled = paint::NewPicture({70, 70}, kBlack);
    paint::DrawEllipse(filled, box.topLeft(), box.bottomRight(), kWhite, true);
    EXPECT_EQ(BoundsOf(filled, kWhite), box);
    // The outline is closed: a fill from outside stops at it and leaves
    // exactly the filled ellipse's pixels.
    paint::FloodFill(outline, {0, 0}, kRed);
    // Every box starts at 3 or more, so (0,0) lies outside. Red plus the filled ellipse's white
    // makes up the whole picture only if the outline and its inside together are exactly the
    // filled ellipse; a gap would let red leak in.
    EXPECT_EQ(CountOf(outline, kRed) + CountOf(filled, kWhite), 70 * 70);
  }
}

// Seeds are the corners and a point on each edge of a 16×12 picture; a single-colour picture fills
// completely and reports the whole picture as changed.
TEST(FloodFill, FillsFromEveryCornerAndEdgeOfThePicture) {
  const QPoint seeds[] = {{0, 0}, {15, 0}, {0, 11}, {15, 11}, {7, 0}, {0, 5}, {15, 6}, {8, 11}};
  for (const QPoint& seed : seeds) {
    QImage image = paint::NewPicture({16, 12}, kBlack);
    const QRect changed = paint::FloodFill(image, seed, kGreen);
    EXPECT_EQ(changed, image.rect());
    EXPECT_EQ(CountOf(image, kGreen), 16 * 12) << seed.x() << "," << seed.y();
  }
  // A seed off the picture, or a fill with the colour already there, changes nothing and returns
  // an empty rectangle.
  QImage image = paint::NewPicture({4, 4}, kBlack);
  EXPECT_TRUE(paint::FloodFill(image, {-1, 0}, kGreen).isEmpty());
  EXPECT_TRUE(paint::FloodFill(image, {4, 0}, kGreen).isEmpty());
  EXPECT_TRUE(paint::FloodFill(image, {0, 0}, kBlack).isEmpty());
  EXPECT_EQ(CountOf(image, kBlack), 16);
}

TEST(FloodFill, FourConnectedStopsAtDiagonalsAndReachesEveryTurnOfAMaze) {
  // A diagonal wall lets no fill through.
  QImage image = paint::NewPicture({9, 9}, kBlack);
  // The anti-diagonal splits the 9×9 picture. The pixels with x+y<8 number 1+2+…+8 = 36, and a
  // four-connected fill from the corner reaches exactly those, because it cannot pass between the
  // diagonal's steps to reach (8,8).
  paint::DrawLine(image, {0, 8}, {8, 0}, kWhite);
  paint::FloodFill(image, {0, 0}, kRed);
  EXPECT_EQ(CountOf(image, kRed), 36);
  EXPECT_EQ(image.pixel(8, 8), kBlack);
  // A serpentine corridor over the whole largest picture: every row is
  // reached through a turn at alternate ends.
  QImage maze = paint::NewPicture({paint::kMaxSide, paint::kMaxSide}, kBlack);
  // Walls lie on odd rows, and each leaves a one-pixel gap, at the right end when (y/2) is even
  // and at the left end otherwise. The fill must therefore snake through every row of the largest
  // picture, and green must cover every pixel that is not wall.
  for (int y = 1; y < paint::kMaxSide; y += 2) {
    const bool gap_right = (y / 2) % 2 == 0;
    paint::DrawLine(maze, {gap_right ? 0 : 1, y}, {gap_right ? paint::kMaxSide - 2 : paint::kMaxSide - 1, y}, kWhite);
  }
  const int walls = CountOf(maze, kWhite);
  paint::FloodFill(maze, {0, 0}, kGreen);
  EXPECT_EQ(CountOf(maze, kGreen), paint::kMaxSide * paint::kMaxSide - walls);
}

TEST(Turn, FlipsAndRotationsMoveEveryPixel) {
  // a b c
  // d e f
  QImage image(3, 2, QImage::Format_RGB32);
  const QRgb a = 0xFF000001, b = 0xFF000002, c = 0xFF000003, d = 0xFF000004, e = 0xFF000005, f = 0xFF000006;
  const QRgb pixels[] = {a, b, c, d, e, f};
  for (int i = 0; i < 6; ++i) image.setPixel(i % 3, i / 3, pixels[i]);
  struct Case {
    paint::Turn turn;
    QSize size;
    std::vector<QRgb> rows;  // row by row
  };
  // Rotating right makes the left column, read from bottom to top, the new top row: d a, then e b,
  // then f c.
  const Case cases[] = {
      {paint::Turn::kFlipHorizontal, {3, 2}, {c, b, a, f, e, d}},
      {paint::Turn::kFlipVertical, {3, 2}, {d, e, f, a, b, c}},
      {paint::Turn::kRotateRight, {2, 3}, {d, a, e, b, f, c}},
      {paint::Turn::kRotateLeft, {2, 3}, {c, f, b, e, a, d}},
      {paint::Turn::kRotate180, {3, 2}, {f, e, d, c, b, a}},
  };
  for (const Case& t : cases) {
    const QImage turned = paint::Turned(image, t.turn);
    ASSERT_EQ(turned.size(), t.size) << int(t.turn);
    EXPECT_EQ(turned.format(), QImage::Format_RGB32);
    for (int i = 0; i < int(t.rows.size()); ++i)
      EXPECT_EQ(turned.pixel(i % t.size.width(), i / t.size.width()), t.rows[size_t(i)]) << int(t.turn) << " " << i;
  }
}

TEST(Canvas, ResizingKeepsTheTopLeftCornerAndStaysWithinTheSizesPutTakes) {
  // Growing pads to the right and below with the given colour and keeps the 4×3 red block at the
  // origin; shrinking crops to the top-left. Each side is clamped to 1..1024, so 0 becomes 1 and
  // 5000 becomes 1024, while FitsSize only reports whether a size already lies inside those
  // limits.
  QImage image = paint::NewPicture({4, 3}, kRed);
  const QImage wider = paint::ResizedCanvas(image, {6, 5}, kWhite);
  ASSERT_EQ(wider.size(), QSize(6, 5));
  EXPECT_EQ(CountOf(wider, kRed), 12);
  EXPECT_EQ(BoundsOf(wider, kRed), QRect(0, 0, 4, 3));
  EXPECT_EQ(paint::ResizedCanvas(image, {2, 2}, kWhite), paint::NewPicture({2, 2}, kRed));
  EXPECT_EQ(paint::ResizedCanvas(image, {0, 5000}, kWhite).size(), QSize(1, 1024));
  EXPECT_EQ(paint::NewPicture({-3, 2000}, kRed).size(), QSize(1, 1024));
  EXPECT_TRUE(paint::FitsSize({1, 1024}));
  EXPECT_FALSE(paint::FitsSize({0, 5}));
  EXPECT_FALSE(paint::FitsSize({1025, 5}));
}

TEST(Mask, BackgroundTurnsWhiteAndEverythingElseBlack) {
  // Only the exact background colour turns white: 20 pixels less the three changed ones leaves 17.
  // 0xFF00FF01 differs from green by one in its blue byte and still counts as sprite.
  QImage sprite = paint::NewPicture({5, 4}, kGreen);
  sprite.setPixel(1, 1, kRed);
  sprite.setPixel(2, 1, kBlack);
  sprite.setPixel(3, 2, 0xFF00FF01);  // one step from the background is no background
  const QImage mask = paint::MaskOf(sprite, kGreen);
  EXPECT_EQ(mask.format(), QImage::Format_RGB32);
  EXPECT_EQ(CountOf(mask, kWhite), 17);
  EXPECT_EQ(CountOf(mask, kBlack), 3);
  EXPECT_EQ(mask.pixel(1, 1), kBlack);
  EXPECT_EQ(mask.pixel(2, 1), kBlack);
  EXPECT_EQ(mask.pixel(3, 2), kBlack);
  // SpriteForMask paints the background black and keeps every other pixel; the 17 background
  // pixels plus the pixel already black make 18.
  const QImage for_or = paint::SpriteForMask(sprite, kGreen);
  EXPECT_EQ(CountOf(for_or, kBlack), 18);
  EXPECT_EQ(for_or.pixel(1, 1), kRed);
  EXPECT_EQ(for_or.pixel(3, 2), 0xFF00FF01u);
}

// The sample's top-left pixel is taken as its background colour, and the mask made from it must
// equal the mask file stored beside the sprite.
TEST(Mask, TheSampleSpritesMaskIsTheSamplesOwn) {
  QFile sprite_file(QStringLiteral(TAVRIN_SAMPLES "/chick.bmp")),
      mask_file(QStringLiteral(TAVRIN_SAMPLES "/chickmask.bmp"));
  ASSERT_TRUE(sprite_file.open(QIODevice::ReadOnly));
  ASSERT_TRUE(mask_file.open(QIODevice::ReadOnly));
  const Result<QImage> sprite = paint::PictureFromBytes(sprite_file.readAll());
  const Result<QImage> mask = paint::PictureFromBytes(mask_file.readAll());
  ASSERT_TRUE(sprite && mask);
  EXPECT_EQ(paint::MaskOf(*sprite, sprite->pixel(0, 0)), *mask);
}

TEST(ColourCode, TheEightCodesAndEveryOtherColourAsItsNegatedValue) {
  struct Case {
    QRgb colour;
    QString code;
  };
  // The eight colours whose channels are each 0 or 255 get codes 0 to 7, with blue worth 1, red 2
  // and green 4. Any other colour is written as the negated 0xBBGGRR value, red in the low byte:
  // (0x10,0x20,0x30) gives 0x302010 = 3153936, written as −3153936.
  const Case cases[] = {
      {qRgb(0, 0, 0), "0"},
      {qRgb(0, 0, 255), "1"},
      {qRgb(255, 0, 0), "2"},
      {qRgb(255, 0, 255), "3"},
      {qRgb(0, 255, 0), "4"},
      {qRgb(0, 255, 255), "5"},
      {qRgb(255, 255, 0), "6"},
      {qRgb(255, 255, 255), "7"},
      {qRgb(0x10, 0x20, 0x30), "-3153936"},
      {qRgb(1, 0, 0), "-1"},
      {qRgb(254, 255, 255), "-16777214"},
  };
  for (const Case& c : cases) EXPECT_EQ(paint::ColourCode(c.colour).toStdString(), c.code.toStdString());
  // CodeColour must invert ColourCode for each of the kCodeColours codes.
  for (int code = 0; code < paint::kCodeColours; ++code)
    EXPECT_EQ(paint::ColourCode(paint::CodeColour(code)), QString::number(code));
}

// In a BMP, the bits-per-pixel field sits at byte 28 of the 54 bytes of headers, little-endian,
// and it must read 24. Reading the bytes back must give an image equal to the one saved.
TEST(BitmapFile, SavedAs24BitsAndReadBackWhole) {
  QImage image = paint::NewPicture({7, 5}, qRgb(1, 2, 3));
  paint::DrawLine(image, {0, 4}, {6, 0}, qRgb(250, 128, 7));
  const Result<QByteArray> bytes = paint::BitmapBytes(image);
  ASSERT_TRUE(bytes);
  ASSERT_GE(bytes->size(), 54);
  EXPECT_TRUE(bytes->startsWith("BM"));
  EXPECT_EQ(qFromLittleEndian<quint16>(bytes->constData() + 28), 24);
  const Result<QImage> back = paint::PictureFromBytes(*bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, image);

  // Bytes that begin with BM but hold no picture are refused. PictureFromBytes also decodes PNG,
  // and a side wider than 1024 is refused with the size message.
  EXPECT_FALSE(paint::PictureFromBytes("BM not a picture"));
  QByteArray wide;
  QBuffer buffer(&wide);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(QImage(1025, 1, QImage::Format_RGB32).save(&buffer, "PNG"));
  const Result<QImage> too_wide = paint::PictureFromBytes(wide);
  ASSERT_FALSE(too_wide);
  EXPECT_EQ(too_wide.message(), QStringLiteral("画像サイズが不正です"));
}

}  // namespace
