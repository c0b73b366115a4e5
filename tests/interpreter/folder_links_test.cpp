// Tavrin's folder holding symbolic links to files outside it, a FIFO and a
// folder: no instruction that names a file reaches anything but a regular
// file of the folder, and the outside files stay as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "harness.h"
#include "interpreter/screen.h"

namespace {

QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Records whether anything was handed to the sound device.
class SoundLog : public SilentSound {
 public:
  int played = 0;
  void PlayMusic(const QString&, const QByteArray&) override { ++played; }
  void PlayEffect(const QString&, const QByteArray&) override { ++played; }
};

TEST(FolderLinks, EveryFileInstructionRefusesWhatIsNotARegularFileOfTheFolder) {
  QTemporaryDir root;
  QDir(root.path()).mkpath("folder");
  QDir(root.path()).mkpath("outside");
  const QString folder = root.filePath("folder"), outside = root.filePath("outside");
  // Outside: a program, a byte file, a bitmap and a wave file.
  QFile::copy(QString(TAVRIN_PROGRAMS) + "/road.tvr", outside + "/x.tvr");
  QFile::copy(QString(TAVRIN_FIXTURES) + "/white32.bmp", outside + "/x.bmp");
  for (const char* name : {"x.bin", "x.wav"}) {
    QFile f(outside + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF-outside");
  }
  const QStringList outside_files = QDir(outside).entryList(QDir::Files | QDir::Hidden);
  std::map<QString, QByteArray> before;
  for (const QString& f : outside_files) before[f] = Slurp(outside + "/" + f);
  for (const QString& f : outside_files) ASSERT_TRUE(QFile::link("../outside/" + f, folder + "/" + f));
  ASSERT_EQ(mkfifo(QFile::encodeName(folder + "/fifo.bin").constData(), 0600), 0);
  QDir(folder).mkdir("dir.bmp");

  const QStringList tasks = {
      TaskText("MRG", {{"S1", "x.tvr"}}),
      TaskText("BIN", {{"S1", "x.bin"}, {"S2", "1"}, {"S3", "v"}}, "read"),
      TaskText("BIN", {{"S1", "x.bin"}, {"S2", "1"}, {"S3", "65"}}, "write-number"),
      TaskText("BIN", {{"S1", "fifo.bin"}, {"S2", "1"}, {"S3", "v"}}, "read"),
      TaskText("BIN", {{"S1", "fifo.bin"}, {"S2", "1"}, {"S3", "65"}}, "write-number"),
      TaskText("GET", {{"X", "0"}, {"Y", "0"}, {"S1", "x.bmp"}}),
      TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", "x.bmp"}, {"S2", "COPY"}}),
      TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", "dir.bmp"}, {"S2", "COPY"}}),
      TaskText("MUS", {{"S1", "x.wav"}}),
      TaskText("SND", {{"S1", "x.wav"}}),
  };
  for (const QString& task : tasks) {
    Harness h;
    Screen screen;
    SoundLog sound;
    h.screen = &screen;
    h.sound = &sound;
    h.folder = folder;
    h.variables.Append("v", "0");
    h.program.SetPath(folder + "/main.tvr");
    RunContext run = h.MakeRun();
    EXPECT_FALSE(h.Exec(task, run)) << task.toStdString();
    EXPECT_EQ(h.BoxTexts(), QStringList{"ファイルが見つかりません"}) << task.toStdString();
    EXPECT_EQ(h.variables.GetVariableValue("v"), "0") << task.toStdString();
    EXPECT_EQ(sound.played, 0) << task.toStdString();
    EXPECT_EQ(h.program.path(), folder + "/main.tvr") << task.toStdString();
  }
  EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), outside_files);
  for (const QString& f : outside_files) EXPECT_EQ(Slurp(outside + "/" + f), before[f]) << f.toStdString();
}

// GET writes a whole new file beside the old one, which then takes its name
// and its permissions.
TEST(FolderLinks, GetWritesANewFileInTheFolder) {
  QTemporaryDir dir;
  QFile::copy(QString(TAVRIN_FIXTURES) + "/white32.bmp", dir.filePath("pic.bmp"));
  QFile(dir.filePath("pic.bmp")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  Harness h;
  Screen screen;
  h.screen = &screen;
  h.folder = dir.path();
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("GET", {{"X", "0"}, {"Y", "0"}, {"S1", "pic.bmp"}}), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{});
  QImage saved(dir.filePath("pic.bmp"));
  ASSERT_EQ(saved.size(), QSize(32, 32));
  EXPECT_EQ(saved.pixel(0, 0), qRgb(0, 0, 0));  // the black screen, not the white bitmap
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pic.bmp"});
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(dir.filePath("pic.bmp")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);  // the old file's permissions
}

}  // namespace

// A link inside the folder whose target stays inside is a file of the
// folder: BIN reads and writes its target, MRG and PUT read it, and the
// link stays a link. A file too large for its kind is refused unread.
TEST(FolderLinks, LinksInsideTheFolderAreFilesOfIt) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("sub");
  const QString folder = dir.path();
  {
    QFile f(folder + "/sub/data.bin");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("AB");
  }
  QFile::copy(QString(TAVRIN_PROGRAMS) + "/road.tvr", folder + "/sub/road.tvr");
  QFile::copy(QString(TAVRIN_FIXTURES) + "/white32.bmp", folder + "/sub/pic.bmp");
  ASSERT_TRUE(QFile::link("sub/data.bin", folder + "/data.bin"));
  ASSERT_TRUE(QFile::link(folder + "/sub/road.tvr", folder + "/road.tvr"));  // absolute, still inside
  ASSERT_TRUE(QFile::link("sub/pic.bmp", folder + "/pic.bmp"));
  {
    QFile huge(folder + "/huge.tvr");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 32));  // sparse
  }

  Harness h;
  Screen screen;
  h.screen = &screen;
  h.folder = folder;
  h.variables.Append("v", "0");
  RunContext run = h.MakeRun();
  EXPECT_TRUE(h.Exec(TaskText("BIN", {{"S1", "data.bin"}, {"S2", "2"}, {"S3", "v"}}, "read"), run));
  EXPECT_EQ(h.variables.GetVariableValue("v"), "66");
  EXPECT_TRUE(h.Exec(TaskText("BIN", {{"S1", "data.bin"}, {"S2", "3"}, {"S3", "67"}}, "write-number"), run));
  EXPECT_EQ(Slurp(folder + "/sub/data.bin"), "ABC");
  EXPECT_TRUE(QFileInfo(folder + "/data.bin").isSymLink());
  EXPECT_TRUE(h.Exec(TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", "pic.bmp"}, {"S2", "COPY"}}), run));
  EXPECT_EQ(screen.drawing.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(h.BoxTexts(), QStringList{});
  EXPECT_FALSE(h.Exec(TaskText("MRG", {{"S1", "huge.tvr"}}), run));
  EXPECT_EQ(h.BoxTexts(), QStringList{"ファイルが大きすぎます\r\n" + QDir::toNativeSeparators(folder + "/huge.tvr")});
  EXPECT_TRUE(h.Exec(TaskText("MRG", {{"S1", "road.tvr"}}), run));
  EXPECT_EQ(h.program.path(), folder + "/road.tvr");
}
