/*
 * Checks PUT, GET and REF on a Screen's drawing and display surfaces, and the BitmapCache that
 * keeps decoded pictures, by running single task texts through the Harness. ImageRun gives each
 * case its own temporary folder of copied bitmap fixtures, with a run context built over that
 * folder and screen, so no case sees files or pixels another case changed. Put and Get only format
 * task texts, and At reads a screen pixel back as a colour value.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "harness.h"
#include "interpreter/bitmap_cache.h"
#include "interpreter/screen.h"

namespace {

// A run whose own folder is a fresh copy of the bitmap fixtures.
struct ImageRun {
  QTemporaryDir dir;
  Harness h;
  Screen screen;
  RunContext run;
  // run is declared after dir, h and screen, so all three exist when this runs. The comma
  // expression points the harness at the screen and folder before MakeRun hands them to the run
  // context, and the fixtures are copied before any task reads them.
  ImageRun() : run((h.screen = &screen, h.folder = dir.path(), h.MakeRun())) {
    for (const QString& name : QDir(TAVRIN_FIXTURES).entryList({"*.bmp"}))
      QFile::copy(QString(TAVRIN_FIXTURES) + "/" + name, dir.filePath(name));
  }
  bool Exec(const QString& text) { return h.Exec(text, run); }
  uint32_t At(int x, int y) const { return ValueFromColour(screen.drawing.pixel(x, y)); }
  // Something on every pixel, different from place to place.
  void Scribble() {
    // Red follows x, green y and blue x XOR y, each cut to a byte; for (300, 10) that gives 44, 10
    // and 38, so any combine that changed a bit would show.
    for (int y = 0; y < Screen::kHeight; ++y)
      for (int x = 0; x < Screen::kWidth; ++x) screen.drawing.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
  }
};

QString Put(int x, int y, const QString& file, const QString& mode) {
  return TaskText("PUT", {{"X", QString::number(x)}, {"Y", QString::number(y)}, {"S1", file}, {"S2", mode}});
}
QString Get(int x, int y, const QString& file) {
  return TaskText("GET", {{"X", QString::number(x)}, {"Y", QString::number(y)}, {"S1", file}});
}

// Each case is a neutral combination: AND with all-white bits, OR with all-black bits, or XOR
// applied twice, which cancels itself, so the scribbled screen must come back bit for bit.
TEST(Put, CombinationsThatLeaveTheScreenAlone) {
  struct Case {
    QString file, mode;
    int times;
  };
  for (const Case& c : {Case{"white32.bmp", "AND", 1}, Case{"black32.bmp", "OR", 1}, Case{"pattern16x8.bmp", "XOR", 2},
                        Case{"white32.bmp", "XOR", 2}}) {
    ImageRun s;
    s.Scribble();
    const QImage before = s.screen.drawing.copy();
    for (int i = 0; i < c.times; ++i) ASSERT_TRUE(s.Exec(Put(100, 50, c.file, c.mode))) << c.mode.toStdString();
    EXPECT_EQ(s.screen.drawing, before) << c.file.toStdString() << " " << c.mode.toStdString();
  }
}

// At (10, 20) the pattern covers x 10 to 25 and y 20 to 27, so (25, 27) is its last pixel and (26,
// 27) and (25, 28) lie just outside it. Against 0x0F0F0F, magenta gives 0x0F000F under AND and
// 0xF00FF0 under XOR.
TEST(Put, EachModeCombinesBitByBit) {
  // The pattern's left half is magenta, its right half 0x302010.
  struct Case {
    QString mode;
    uint32_t left, right;
  };
  const uint32_t under = 0x0F0F0F;
  for (const Case& c : {Case{"COPY", 0xFF00FF, 0x302010}, Case{"AND", 0x0F000F, 0x000000},
                        Case{"OR", 0xFF0FFF, 0x3F2F1F}, Case{"XOR", 0xF00FF0, 0x3F2F1F}}) {
    ImageRun s;
    s.screen.drawing.fill(ColourFromValue(under));
    ASSERT_TRUE(s.Exec(Put(10, 20, "pattern16x8.bmp", c.mode)));
    EXPECT_EQ(s.At(10, 20), c.left) << c.mode.toStdString();
    EXPECT_EQ(s.At(25, 27), c.right) << c.mode.toStdString();
    EXPECT_EQ(s.At(26, 27), under) << c.mode.toStdString();
    EXPECT_EQ(s.At(25, 28), under) << c.mode.toStdString();
    EXPECT_EQ(qAlpha(s.screen.drawing.pixel(10, 20)), 255);
  }
}

TEST(Put, ModeWordsComeFromTheModeSlotOnly) {
  // "XOR" alone is not also "OR"; a mode word in the file name counts for
  // nothing; a hand-edited slot with several words applies each, OR before XOR.
  struct Case {
    QString file, mode;
    uint32_t expected;
  };
  // The last case traces OR, then XOR: 0x0F0F0F | 0xFF00FF is 0xFF0FFF, and XOR with 0xFF00FF
  // leaves 0x000F00. XOR first would give 0xFF0FFF instead.
  for (const Case& c : {Case{"pattern16x8.bmp", "XOR", 0xF00FF0u}, Case{"COLOR.bmp", "XOR", 0xF00FF0u},
                        Case{"XOR.bmp", "COPY", 0xFF00FFu}, Case{"OR.bmp", "XOR", 0xF00FF0u},
                        Case{"pattern16x8.bmp", "XOR OR", (0x0F0F0Fu | 0xFF00FFu) ^ 0xFF00FFu}}) {
    ImageRun s;
    QFile::copy(s.dir.filePath("pattern16x8.bmp"), s.dir.filePath(c.file));
    s.screen.drawing.fill(ColourFromValue(0x0F0F0F));
    ASSERT_TRUE(s.Exec(Put(0, 0, c.file, c.mode)));
    EXPECT_EQ(s.At(0, 0), c.expected) << c.file.toStdString() << " " << c.mode.toStdString();
  }
}

// At (630, 476) only the pattern's top-left 10 by 4 pixels show; (639, 479) is its column 9,
// already in the right half. At (-4, -4) the screen's (0, 0) shows pattern pixel (4, 4) and (11,
// 3) shows its last pixel, while x 12 is past the pattern and stays black.
TEST(Put, ClippedAtTheEdge) {
  ImageRun s;
  ASSERT_TRUE(s.Exec(Put(630, 476, "pattern16x8.bmp", "COPY")));
  EXPECT_EQ(s.At(630, 476), 0xFF00FFu);
  EXPECT_EQ(s.At(639, 479), 0x302010u);
  ImageRun t;
  ASSERT_TRUE(t.Exec(Put(-4, -4, "pattern16x8.bmp", "COPY")));
  EXPECT_EQ(t.At(0, 0), 0xFF00FFu);
  EXPECT_EQ(t.At(11, 3), 0x302010u);
  EXPECT_EQ(t.At(12, 0), 0u);
  ImageRun far;
  EXPECT_TRUE(far.Exec(TaskText("PUT", {{"X", "1E+60"}, {"Y", "-1E+60"}, {"S1", "white32.bmp"}, {"S2", "COPY"}})));
}

// GET takes the rectangle's size from the file it overwrites, here 32 by 32. The second run
// reloads the saved file in a fresh folder, to show that PUT brings back the same pixels.
TEST(Get, SavesTheRectangleIntoTheExistingFile) {
  ImageRun s;
  s.Scribble();
  ASSERT_TRUE(s.Exec(Get(100, 50, "white32.bmp")));
  QImage saved(s.dir.filePath("white32.bmp"), "bmp");
  ASSERT_EQ(saved.size(), QSize(32, 32));
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), s.screen.drawing.copy(100, 50, 32, 32));
  // And PUT brings the same pixels back.
  ImageRun back;
  QFile::remove(back.dir.filePath("white32.bmp"));
  QFile::copy(s.dir.filePath("white32.bmp"), back.dir.filePath("white32.bmp"));
  ASSERT_TRUE(back.Exec(Put(100, 50, "white32.bmp", "COPY")));
  EXPECT_EQ(back.screen.drawing.copy(100, 50, 32, 32), s.screen.drawing.copy(100, 50, 32, 32));
}

// Saved pixel (19, 9) is screen pixel (639, 479); one column or row further lies off the surface
// and must be saved black.
TEST(Get, PixelsOffTheSurfaceComeOutBlack) {
  ImageRun s;
  s.screen.drawing.fill(Qt::white);
  ASSERT_TRUE(s.Exec(Get(620, 470, "white32.bmp")));
  QImage saved(s.dir.filePath("white32.bmp"), "bmp");
  EXPECT_EQ(ValueFromColour(saved.pixel(19, 9)), 0xFFFFFFu);
  EXPECT_EQ(ValueFromColour(saved.pixel(20, 9)), 0u);
  EXPECT_EQ(ValueFromColour(saved.pixel(19, 10)), 0u);
}

// A picture is decoded once while its file stays as it was, and every way
// the file can change makes PUT read it again.
TEST(Put, AKeptPictureNeverOutlivesAChangeOfItsFile) {
  // Each change turns white32.bmp black. The screen is refilled with 0x123456 before the second
  // PUT, so black can come only from reading the file again; white would mean the kept picture was
  // reused.
  struct Case {
    const char* name;
    std::function<void(ImageRun&)> change;  // turns white32.bmp black
  };
  const auto write_in_place = [](ImageRun& s) {
    QFile black(s.dir.filePath("black32.bmp")), white(s.dir.filePath("white32.bmp"));
    // Writes black32.bmp's bytes through an open handle on white32.bmp, so only the contents
    // change, not the size or the inode.
    ASSERT_TRUE(black.open(QIODevice::ReadOnly) && white.open(QIODevice::ReadWrite));  // same size, same inode
    white.write(black.readAll());
  };
  const auto replace = [](ImageRun& s) {
    QFile::remove(s.dir.filePath("white32.bmp"));
    QFile::copy(s.dir.filePath("black32.bmp"), s.dir.filePath("white32.bmp"));
  };
  const auto get_over_it = [](ImageRun& s) {
    s.screen.drawing.fill(Qt::black);
    ASSERT_TRUE(s.Exec(Get(0, 0, "white32.bmp")));
  };
  for (const Case& c : {Case{"written in place from outside", write_in_place}, Case{"replaced from outside", replace},
                        Case{"a GET over it", get_over_it}}) {
    ImageRun s;
    ASSERT_TRUE(s.Exec(Put(0, 0, "white32.bmp", "COPY")));
    ASSERT_EQ(s.At(5, 5), 0xFFFFFFu);
    EXPECT_GT(s.run.bitmaps.HeldBytes(), 0) << c.name;
    c.change(s);
    s.screen.drawing.fill(ColourFromValue(0x123456));
    ASSERT_TRUE(s.Exec(Put(0, 0, "white32.bmp", "COPY")));
    EXPECT_EQ(s.At(5, 5), 0u) << c.name;
  }
  // A byte written by BIN into the pixel rows shows at the next PUT.
  ImageRun s;
  ASSERT_TRUE(s.Exec(Put(0, 0, "white32.bmp", "COPY")));
  // Counts back 32 * 32 * 3 bytes from the end of the file, where the pixel rows lie. Each row
  // takes 96 bytes, so no padding falls between rows, and the first of these bytes is the bottom
  // row's leftmost blue. The +1 is there because BIN positions count from 1.
  const int first_pixel = QFile(s.dir.filePath("white32.bmp")).size() - 32 * 32 * 3 + 1;  // bottom row, blue
  ASSERT_TRUE(s.Exec(
      TaskText("BIN", {{"S1", "white32.bmp"}, {"S2", QString::number(first_pixel)}, {"S3", "0"}}, "write-number")));
  ASSERT_TRUE(s.Exec(Put(0, 0, "white32.bmp", "COPY")));
  EXPECT_EQ(s.At(0, 31), 0x00FFFFu);  // colour values hold blue in their high byte
}

// Each image is 1024 * 1024 * 4 bytes, so fit images fill the bound and the loop keeps one too
// many. Finding "0" after every Keep keeps it the most recent, so the eviction has to take "1".
TEST(BitmapCache, KeepsTheMostRecentlyDrawnWithinItsBound) {
  BitmapCache cache;
  const QImage big(1024, 1024, QImage::Format_RGB32);  // 4 MiB
  const FileStamp stamp{1, 1, 10, 1, 1};
  const int fit = int(BitmapCache::kBoundBytes / big.sizeInBytes());
  for (int i = 0; i <= fit; ++i) {
    cache.Keep(QString::number(i), stamp, big);
    if (i == 0) continue;
    ASSERT_TRUE(cache.Find("0", stamp));  // drawn again: stays the most recent
  }
  EXPECT_LE(cache.HeldBytes(), BitmapCache::kBoundBytes);
  EXPECT_TRUE(cache.Find("0", stamp));
  EXPECT_FALSE(cache.Find("1", stamp));  // the least recently drawn went
  EXPECT_TRUE(cache.Find(QString::number(fit), stamp));
  EXPECT_FALSE(cache.Find("0", FileStamp{1, 1, 10, 2, 2}));  // another state of the file
  EXPECT_FALSE(cache.Find("0", stamp));                      // and the stale entry is gone
}

// Every case runs both as PUT and as GET. A refused file leaves the screen and the file's bytes
// unchanged. A missing file reads as empty bytes, so a file should exist afterwards exactly when
// bytes were read.
TEST(Images, SizeChecksAndRefusedFiles) {
  struct Case {
    QString file, message;
  };
  for (const Case& c :
       {Case{"side1024.bmp", ""}, Case{"topdown.bmp", ""}, Case{"wide1025.bmp", "画像サイズが不正です"},
        Case{"missing.bmp", "ファイルが見つかりません"}, Case{"../white32.bmp", "ファイルが見つかりません"},
        Case{"truncated.bmp", "画像ファイルが不正です"}, Case{"badmagic.bmp", "画像ファイルが不正です"},
        // The size is read before anything else: text gives a size from its letters.
        Case{"text.bmp", "画像サイズが不正です"}, Case{"png8.bmp", "画像サイズが不正です"},
        Case{"liar.bmp", "画像ファイルが不正です"}}) {
    for (bool put : {true, false}) {
      ImageRun s;
      s.Scribble();
      const QImage before = s.screen.drawing.copy();
      const QString path = s.dir.filePath(c.file);
      QFile file(path);
      const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
      file.close();
      const bool ran = s.Exec(put ? Put(0, 0, c.file, "COPY") : Get(0, 0, c.file));
      const QString what = c.file + (put ? " PUT" : " GET");
      EXPECT_EQ(s.h.BoxTexts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << what.toStdString();
      EXPECT_EQ(ran, c.message.isEmpty()) << what.toStdString();
      if (c.message.isEmpty()) continue;
      EXPECT_EQ(s.screen.drawing, before) << what.toStdString();
      EXPECT_EQ(QFile::exists(path), !bytes.isEmpty()) << what.toStdString();  // GET never creates a file
      if (QFile check(path); check.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(check.readAll(), bytes) << what.toStdString();
      }
    }
  }
}

// The 1024 by 1024 bitmap is decoded whole into the scratch surface, which is larger than the
// screen.
TEST(Images, LargestBitmapLoadsWhole) {
  ImageRun s;
  ASSERT_TRUE(s.Exec(Put(0, 0, "side1024.bmp", "COPY")));
  EXPECT_EQ(s.screen.scratch.size(), QSize(1024, 1024));
  EXPECT_EQ(s.At(511, 0), 0u);
  EXPECT_EQ(s.At(512, 479), 0xFFFFFFu);
}

// REF copies the drawing onto the display. Refilling the drawing afterwards shows that the display
// kept its own pixels.
TEST(Ref, CopiesTheWholeSurfaceOnce) {
  ImageRun s;
  s.Scribble();
  ASSERT_TRUE(s.Exec(TaskText("REF")));
  EXPECT_EQ(s.screen.display, s.screen.drawing);
  s.screen.drawing.fill(Qt::black);
  EXPECT_NE(s.screen.display, s.screen.drawing);  // a copy, not the same surface
}

}  // namespace
