// Program files read and written by path: the round trip, refusals that
// leave the table or the old file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../faults.h"
#include "model/program_file.h"
#include "platform/program_files.h"
#include "program_builder.h"

namespace {

QByteArray Slurp(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

void Spit(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(ProgramFile, RoundTripTruncatesPositions) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.tvr");
  TaskTable t = EditedTable();
  t[2].left = -3.7f;
  t[2].top = 250.9f;
  t[9] = TaskRecord{"MSG：文字列 [ \"－～①㈱ｱ\" ] をメッセージ表示する", "not a link", 1, 2};
  ASSERT_TRUE(WriteProgramFile(t, path).ok());
  TaskTable back;
  ASSERT_TRUE(ReadProgramFile(back, path).ok());
  EXPECT_EQ(back[2].left, -3);
  EXPECT_EQ(back[2].top, 250);
  EXPECT_EQ(back[9].text, t[9].text);
  EXPECT_EQ(back[9].link, "not a link");  // links are kept verbatim
  EXPECT_EQ(back[2].text, t[2].text);
}

// A file far larger than any program is refused by its size, before a byte
// is read (the file here is sparse: it takes no disk space).
TEST(ProgramFile, OversizedFileRefusedUnread) {
  QTemporaryDir dir;
  const QString path = dir.filePath("huge.tvr");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(qint64(1) << 40));  // a terabyte
  file.close();
  TaskTable t = EditedTable();
  const Status r = ReadProgramFile(t, path);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "ファイルが大きすぎます\r\n" + path);
  EXPECT_TRUE(SameTable(t, EditedTable()));
  // Just past the bound is refused; a real program is far below it.
  ASSERT_TRUE(file.resize(kMaxProgramFileBytes + 1));
  EXPECT_EQ(ReadProgramFile(t, path).message(), "ファイルが大きすぎます\r\n" + path);
}

TEST(ProgramFile, UnencodableCharacterRefusesTheSaveAndNamesTheSlot) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.tvr");
  Spit(path, "old");
  TaskTable t;
  t[37].text = QString::fromUtf8("MSG：文字列 [ \"😀\" ] をメッセージ表示する");
  const Status r = WriteProgramFile(t, path);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.message().contains("37")) << r.message().toStdString();
  EXPECT_EQ(Slurp(path), "old");
}

TEST(ProgramFile, FailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.tvr");
  Spit(path, "old contents");
  // A file size limit makes the write fail half way, for root as well.
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const Status r = WriteProgramFile(TaskTable{}, path);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.message().startsWith("保存に失敗しました"));
  EXPECT_EQ(Slurp(path), "old contents");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary left behind
}

TEST(ProgramFile, SaveIntoReadOnlyFolderLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p.tvr");
  Spit(path, "old contents");
  Status r = Ok();
  {
    faults::WriteProtected guard(dir.path());
    if (!guard.ok()) GTEST_SKIP() << guard.why_not().toStdString();
    r = WriteProgramFile(TaskTable{}, path);
  }
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(Slurp(path), "old contents");
}

TEST(ProgramFile, MissingFileAndFolderRefused) {
  TaskTable t = EditedTable();
  EXPECT_FALSE(ReadProgramFile(t, "/nonexistent/x.tvr").ok());
  QTemporaryDir dir;
  EXPECT_FALSE(ReadProgramFile(t, dir.path()).ok());  // a folder
  EXPECT_TRUE(SameTable(t, EditedTable()));
}

}  // namespace
