// The program tests/programs/shapes.tvr: every shape and text in all eight
// colours on a grey ground, written from the catalogue's templates. Run with
// TAVRIN_WRITE_PROGRAMS=1 to write it afresh.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "harness.h"
#include "interpreter/screen.h"
#include "model/program_file.h"
#include "platform/program_files.h"

namespace {

// Builds the shapes program from catalogue templates and checks it against the stored file, then
// runs that file and samples the drawing. ShapesTasks lays out a full-canvas grey ground, then one
// column per colour with a label, line, outline, filled rectangle, circle and dot, followed by a
// PNT read-back and printout. IsWhatTheCatalogueWrites writes these tasks to a temporary file and
// compares bytes with kShapesFile, overwriting that file first when TAVRIN_WRITE_PROGRAMS is "1".
// DrawsEveryColour runs kShapesFile, so it needs the stored file to exist.
const QString kShapesFile = QString(TAVRIN_PROGRAMS) + "/shapes.tvr";

QString N(int v) { return QString::number(v); }

// Column c starts at x = 10 + 80c and spans 60 pixels, so column 7 runs from 570 to 630 and stays
// inside the 639-wide canvas.
QStringList ShapesTasks() {
  QStringList t;
  t << TaskText("VAR", {{"S1", "v"}});
  // A filled rectangle over the whole canvas lays the grey ground that DrawsEveryColour samples at
  // (5, 470).
  t << TaskText(
      "LIN", {{"X1", "0"}, {"Y1", "0"}, {"X2", "639"}, {"Y2", "479"}, {"S1", "-8421504"}, {"S2", "塗りつぶし四角形"}});
  const QStringList names = choices::ColourNames();
  for (int c = 0; c < 8; ++c) {
    const int x = 10 + 80 * c;
    t << TaskText("POS", {{"X", N(x)}, {"Y", "10"}, {"S1", "\"" + names[c] + "\""}, {"S2", "12"}, {"S3", names[c]}},
                  "string");
    t << TaskText("LIN", {{"X1", N(x)}, {"Y1", "40"}, {"X2", N(x + 60)}, {"Y2", "100"}, {"S1", N(c)}, {"S2", "直線"}});
    t << TaskText("LIN",
                  {{"X1", N(x)}, {"Y1", "110"}, {"X2", N(x + 60)}, {"Y2", "170"}, {"S1", N(c)}, {"S2", "四角形"}});
    t << TaskText(
        "LIN",
        {{"X1", N(x)}, {"Y1", "180"}, {"X2", N(x + 60)}, {"Y2", "240"}, {"S1", N(c)}, {"S2", "塗りつぶし四角形"}});
    // Centre (x+30, 290) with radius 28 puts the top of the circle at y = 262, the point sampled
    // below.
    t << TaskText("ARC", {{"X", N(x + 30)}, {"Y", "290"}, {"S1", "28"}, {"S2", N(c)}});
    t << TaskText("DOT", {{"X", N(x + 30)}, {"Y", "340"}, {"S1", N(c)}});
    // The colour read back from the filled rectangle, printed below.
    t << TaskText("PNT", {{"X", N(x + 30)}, {"Y", "200"}, {"S1", "v"}});
    t << TaskText("POS", {{"X", N(x)}, {"Y", "360"}, {"S1", "v"}, {"S2", "16"}, {"S3", names[c]}}, "variable");
  }
  t << TaskText("REF");
  t << TaskText("HLT", {{"S1", "2000"}});
  return t;
}

TEST(ShapesProgram, IsWhatTheCatalogueWrites) {
  Harness h;
  h.Chain(ShapesTasks());  // in a column down the canvas
  QTemporaryDir dir;
  const QString fresh = dir.filePath("shapes.tvr");
  ASSERT_TRUE(WriteProgramFile(h.program.tasks, fresh).ok());
  // QFile::copy does not overwrite an existing file, so the old program is removed before the
  // fresh one is copied over it.
  if (qEnvironmentVariable("TAVRIN_WRITE_PROGRAMS") == "1") {
    QFile::remove(kShapesFile);
    ASSERT_TRUE(QFile::copy(fresh, kShapesFile));
  }
  QFile a(fresh), b(kShapesFile);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << "write it with TAVRIN_WRITE_PROGRAMS=1";
  // The comparison is byte for byte, so any change in a template or in the writer's format fails
  // here until the file is rewritten.
  EXPECT_EQ(a.readAll(), b.readAll()) << "write it afresh with TAVRIN_WRITE_PROGRAMS=1";
}

TEST(ShapesProgram, DrawsEveryColour) {
  Harness h;
  Screen screen;
  h.screen = &screen;
  ASSERT_TRUE(ReadProgramFile(h.program.tasks, kShapesFile).ok());
  RunContext run = h.MakeRun();
  RunLoop(run);
  EXPECT_EQ(h.BoxTexts(), QStringList{"終了しました"});
  for (int c = 0; c < 8; ++c) {
    const int x = 10 + 80 * c;
    // Each sample lies inside its shape: y = 200 is between the filled rectangle's 180 and 240,
    // and x+30 is the column's centre.
    EXPECT_EQ(ValueFromColour(screen.drawing.pixel(x + 30, 200)), kPalette[c]) << c;  // filled rectangle
    EXPECT_EQ(ValueFromColour(screen.drawing.pixel(x + 30, 340)), kPalette[c]) << c;  // the dot
    EXPECT_EQ(ValueFromColour(screen.drawing.pixel(x + 30, 262)), kPalette[c]) << c;  // top of the circle
  }
  // x = 5 lies left of the first column at 10, so only the ground shows there.
  EXPECT_EQ(ValueFromColour(screen.drawing.pixel(5, 470)), 0x808080u);
  EXPECT_EQ(screen.display, screen.drawing);
  // The last PNT reads column 7's filled rectangle, and the value it leaves in v is 7.
  EXPECT_EQ(h.variables.GetVariableValue("v"), "7");
}

}  // namespace
