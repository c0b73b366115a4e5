// Files that fail the interpreter under its feet: a bitmap that refuses to
// be overwritten, a byte file removed while the program runs.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../faults.h"
#include "harness.h"
#include "interpreter/screen.h"

namespace {

QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

TEST(Faults, GetIntoWriteProtectedBitmapLeavesItWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath("white32.bmp");
  ASSERT_TRUE(QFile::copy(QString(TAVRIN_FIXTURES) + "/white32.bmp", path));
  const QByteArray old_bytes = Slurp(path);
  Harness h;
  Screen screen;
  h.screen = &screen;
  h.folder = dir.path();
  {
    faults::WriteProtected guard(path);
    if (!guard.ok()) GTEST_SKIP() << guard.why_not().toStdString();
    RunContext run = h.MakeRun();
    EXPECT_FALSE(h.Exec(TaskText("GET", {{"X", "0"}, {"Y", "0"}, {"S1", "white32.bmp"}}), run));
    EXPECT_EQ(h.BoxTexts(), QStringList{"画像の保存に失敗しました"});
  }
  EXPECT_EQ(Slurp(path), old_bytes);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"white32.bmp"});
}

// The byte file goes away after the first task: the next BIN reports it
// missing and does not bring it back, whether it reads or writes.
TEST(Faults, ByteFileRemovedDuringTheRun) {
  for (const QString& second : {TaskText("BIN", {{"S1", "data.bin"}, {"S2", "1"}, {"S3", "b"}}, "read"),
                                TaskText("BIN", {{"S1", "data.bin"}, {"S2", "1"}, {"S3", "7"}}, "write-number")}) {
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A");
    file.close();
    Harness h;
    h.folder = dir.path();
    h.pump.on_events = [&] {
      if (h.variables.VariableExists("b") && h.variables.GetVariableValue("b") == "65") QFile::remove(path);
    };
    const QStringList boxes =
        h.RunChain({TaskText("VAR", {{"S1", "b"}}),
                    TaskText("BIN", {{"S1", "data.bin"}, {"S2", "1"}, {"S3", "b"}}, "read"), second});
    EXPECT_EQ(boxes, QStringList({"ファイルが見つかりません", "終了しました"})) << second.toStdString();
    EXPECT_FALSE(QFile::exists(path)) << second.toStdString();
  }
}

}  // namespace
