// The checked file layer against hostile paths: FIFOs, sockets, folders,
// links inside and out of the folder, dangling links, huge and empty files.
// Everything lives in the test's own temporary folder.
#include "platform/folder_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "platform/program_files.h"

namespace {

using platform::FileProblem;
using platform::FolderAccess;

void Spit(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QByteArray Slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

mode_t Type(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

mode_t Permissions(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A folder with everything the cases name, and a file outside it.
class HostilePaths : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    QDir(root_.path()).mkpath("folder/sub");
    folder_ = root_.filePath("folder");
    outside_ = root_.filePath("outside.bin");
    Spit(outside_, "outside");
    Spit(In("plain.bin"), "plain");
    Spit(In("sub/deep.bin"), "deep");
    Spit(In("empty.bin"), "");
    ASSERT_EQ(::mkfifo(QFile::encodeName(In("fifo.bin")).constData(), 0600), 0);
    QDir(folder_).mkdir("dir.bin");
    ASSERT_TRUE(QFile::link("plain.bin", In("link-in.bin")));
    ASSERT_TRUE(QFile::link(In("sub/deep.bin"), In("link-in-absolute.bin")));
    ASSERT_TRUE(QFile::link("../outside.bin", In("link-out.bin")));
    ASSERT_TRUE(QFile::link("nothing.bin", In("dangling.bin")));
    ASSERT_TRUE(QFile::link("link-out.bin", In("link-to-link-out.bin")));
    // Sparse: no disk space, only a size above every bound.
    {
      QFile huge(In("huge.bin"));
      ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
      ASSERT_TRUE(huge.resize(qint64(1) << 31));
    }
    MakeSocket(In("socket.bin"));
  }

  void MakeSocket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof address.sun_path) return;  // a temporary path too long for a socket
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket_, 0);
    ASSERT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  }
  void TearDown() override {
    if (socket_ >= 0) ::close(socket_);
  }

  QString In(const QString& name) const { return folder_ + u'/' + name; }

  QTemporaryDir root_;
  QString folder_, outside_;
  int socket_ = -1;
};

struct ReadCase {
  const char* name;
  FileProblem as_picked, as_folder_name;  // kNone: read, with `bytes`
  QByteArray bytes;
};

const ReadCase kReadCases[] = {
    {"plain.bin", FileProblem::kNone, FileProblem::kNone, "plain"},
    {"empty.bin", FileProblem::kNone, FileProblem::kNone, ""},
    {"fifo.bin", FileProblem::kNotRegular, FileProblem::kNotRegular, {}},
    {"socket.bin", FileProblem::kNotRegular, FileProblem::kNotRegular, {}},
    {"dir.bin", FileProblem::kNotRegular, FileProblem::kNotRegular, {}},
    {"link-in.bin", FileProblem::kNone, FileProblem::kNone, "plain"},
    {"link-in-absolute.bin", FileProblem::kNone, FileProblem::kNone, "deep"},
    {"link-out.bin", FileProblem::kNone, FileProblem::kOutside, "outside"},
    {"link-to-link-out.bin", FileProblem::kNone, FileProblem::kOutside, "outside"},
    {"dangling.bin", FileProblem::kMissing, FileProblem::kMissing, {}},
    {"missing.bin", FileProblem::kMissing, FileProblem::kMissing, {}},
    {"huge.bin", FileProblem::kTooLarge, FileProblem::kTooLarge, {}},
};

// Reading: every case answers at once (a FIFO without a writer never
// blocks), and only regular files are read, within the bound.
TEST_F(HostilePaths, Reading) {
  for (const ReadCase& c : kReadCases) {
    if (QString(c.name) == "socket.bin" && socket_ < 0) continue;
    for (bool picked : {true, false}) {
      const FileProblem expected = picked ? c.as_picked : c.as_folder_name;
      const Result<QByteArray> read =
          picked ? platform::ReadPickedFile(In(c.name), 1024) : platform::ReadFolderFile(folder_, c.name, 1024);
      SCOPED_TRACE(std::string(c.name) + (picked ? " picked" : " in the folder"));
      EXPECT_EQ(read.ok(), expected == FileProblem::kNone);
      if (read) {
        EXPECT_EQ(*read, c.bytes);
        continue;
      }
      // The message names the path and says what is wrong.
      EXPECT_EQ(read.message(), platform::ProblemText(expected, 0, In(c.name)));
      EXPECT_TRUE(read.message().contains(In(c.name)));
    }
  }
  EXPECT_EQ(Slurp(outside_), "outside");
}

TEST_F(HostilePaths, NamesThatAreNoBareNames) {
  for (const char* name : {"", ".", "..", "../outside.bin", "sub/deep.bin", "sub\\deep.bin"})
    EXPECT_EQ(platform::OpenFolderFile(folder_, name, FolderAccess::kRead).problem, FileProblem::kMissing) << name;
}

struct WriteCase {
  const char* name;
  bool as_picked, as_folder_name;  // whether the write goes through
  const char* written_at;          // the file that takes the bytes (empty: none)
};

// Writing: never onto a FIFO, socket or folder, never out of the folder by a
// name of the folder; a link is written through and stays a link.
TEST_F(HostilePaths, Writing) {
  const WriteCase cases[] = {
      {"plain.bin", true, true, "plain.bin"},
      {"new.bin", true, true, "new.bin"},
      {"fifo.bin", false, false, ""},
      {"socket.bin", false, false, ""},
      {"dir.bin", false, false, ""},
      {"link-in.bin", true, true, "plain.bin"},
      {"link-out.bin", true, false, "../outside.bin"},
      {"dangling.bin", true, true, "nothing.bin"},
  };
  for (bool picked : {false, true}) {
    for (const WriteCase& c : cases) {
      if (QString(c.name) == "socket.bin" && socket_ < 0) continue;
      SCOPED_TRACE(std::string(c.name) + (picked ? " picked" : " in the folder"));
      const mode_t type_before = Type(In(c.name));
      const QByteArray bytes = QByteArray("new ") + c.name + (picked ? " picked" : " folder");
      const Status written =
          picked ? platform::WritePickedFile(In(c.name), bytes) : platform::WriteFolderFile(folder_, c.name, bytes);
      const bool goes = picked ? c.as_picked : c.as_folder_name;
      ASSERT_EQ(written.ok(), goes) << (written ? "" : written.message().toStdString());
      if (!goes) {
        EXPECT_TRUE(written.message().startsWith("保存に失敗しました\r\n" + In(c.name)));
        EXPECT_EQ(Type(In(c.name)), type_before);  // the FIFO stays a FIFO
        continue;
      }
      EXPECT_EQ(Slurp(In(c.written_at)), bytes);
      if (type_before == S_IFLNK) {
        EXPECT_EQ(Type(In(c.name)), mode_t(S_IFLNK));  // still a link
      }
    }
    if (!picked) {
      EXPECT_EQ(Slurp(outside_), "outside");
    }
  }
  // Nothing left behind but what the cases wrote.
  for (const QString& entry :
       QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    EXPECT_FALSE(entry.contains(".tavrin-")) << entry.toStdString();
}

// Saving over a file keeps its permissions; a read-only file is refused, as
// an editor refuses it, even where the system would let root replace it.
TEST_F(HostilePaths, PermissionsKeptAndReadOnlyRefused) {
  ASSERT_TRUE(QFile::setPermissions(In("plain.bin"),
                                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  ASSERT_EQ(Permissions(In("plain.bin")), mode_t(0640));
  ASSERT_TRUE(platform::WritePickedFile(In("plain.bin"), "kept").ok());
  EXPECT_EQ(Permissions(In("plain.bin")), mode_t(0640));
  EXPECT_EQ(Slurp(In("plain.bin")), "kept");

  ASSERT_TRUE(
      QFile::setPermissions(In("plain.bin"), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  const Status refused = platform::WritePickedFile(In("plain.bin"), "changed");
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.message().contains("読み取り専用")) << refused.message().toStdString();
  EXPECT_EQ(Permissions(In("plain.bin")), mode_t(0444));
  EXPECT_EQ(Slurp(In("plain.bin")), "kept");
}

// Temporary files of interrupted writes go with the next write of that
// file; other files of like names stay.
TEST_F(HostilePaths, LeftTemporariesRemovedByTheNextWrite) {
  Spit(In(".p.tvr.tavrin-Ab12Cd"), "half");          // our own pattern
  Spit(In("p.tvr.xY34zW"), "----- ----- ----- 00");  // the system save file's, a program begun
  Spit(In("p.tvr.backup"), "the user's own");        // same pattern, not a program
  TaskTable whole;                                   // same pattern, a whole program: the user's own too
  ASSERT_TRUE(WriteProgramFile(whole, In("p.tvr.Backup")).ok());
  Spit(In(".q.tvr.tavrin-Ab12Cd"), "another file's");
  ASSERT_TRUE(QFile::link("plain.bin", In(".p.tvr.tavrin-Zz99Zz")));
  ASSERT_TRUE(platform::WritePickedFile(In("p.tvr"), "program").ok());
  EXPECT_FALSE(QFile::exists(In(".p.tvr.tavrin-Ab12Cd")));
  EXPECT_FALSE(QFile::exists(In("p.tvr.xY34zW")));
  EXPECT_EQ(Slurp(In("p.tvr.backup")), "the user's own");
  EXPECT_TRUE(QFile::exists(In("p.tvr.Backup")));
  EXPECT_EQ(Slurp(In(".q.tvr.tavrin-Ab12Cd")), "another file's");
  EXPECT_EQ(Type(In(".p.tvr.tavrin-Zz99Zz")), mode_t(S_IFLNK));  // only regular files go
  EXPECT_EQ(Slurp(In("plain.bin")), "plain");
}

// Program files: the FIFO is refused at once, and a save onto it leaves it.
TEST_F(HostilePaths, ProgramFiles) {
  TaskTable table;
  table.ResetToInitial();
  const Status read = ReadProgramFile(table, In("fifo.bin"));
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.message().contains("通常のファイルではありません"));
  const Status saved = WriteProgramFile(table, In("fifo.bin"));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(Type(In("fifo.bin")), mode_t(S_IFIFO));
  EXPECT_FALSE(ReadProgramFile(table, In("huge.bin")).ok());
  ASSERT_TRUE(WriteProgramFile(table, In("link-in.bin")).ok());
  TaskTable back;
  ASSERT_TRUE(ReadProgramFile(back, In("plain.bin")).ok());
  EXPECT_EQ(back[0].text, table[0].text);
}

// Tavrin's folder as a run sees it: links inside count as files of the
// folder, and a byte past the end reads as 0 at any offset.
TEST_F(HostilePaths, DiskFolder) {
  platform::DiskFolder folder(folder_);
  EXPECT_EQ(*folder.Size("link-in.bin"), 5);
  EXPECT_EQ(*folder.ReadByte("link-in.bin", 0), 'p');
  EXPECT_EQ(*folder.ReadByte("plain.bin", qint64(1) << 40), 0);
  ASSERT_TRUE(folder.WriteByte("link-in.bin", 6, 'X').ok());
  EXPECT_EQ(Slurp(In("plain.bin")), QByteArray("plain\0X", 7));
  EXPECT_EQ(Type(In("link-in.bin")), mode_t(S_IFLNK));
  for (const char* name : {"fifo.bin", "dir.bin", "link-out.bin", "dangling.bin", "missing.bin"}) {
    EXPECT_EQ(folder.Size(name).message(), "ファイルが見つかりません") << name;
    EXPECT_FALSE(folder.WriteByte(name, 0, 1).ok()) << name;
    EXPECT_FALSE(folder.Replace(name, "x").ok()) << name;
  }
  EXPECT_FALSE(folder.Read("huge.bin", 1024).ok());
  EXPECT_EQ(Slurp(outside_), "outside");
  EXPECT_EQ(Type(In("fifo.bin")), mode_t(S_IFIFO));
}

}  // namespace
