/*
 * Tests FindTavrinFolder, InstalledDataFolder and FolderProblem on real trees built inside a
 * temporary folder. Each table case makes its folders and files, then passes the executable's
 * folder, the documents folder and a --folder choice. It checks ok(), the exact path returned, and
 * that the path is a folder whenever ok() holds. Other tests cover a relative --folder, the
 * share/tavrin lookup and the wording of folder errors.
 */
#include "app/tavrin_folder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each case lays out a small tree in a temporary folder: the executable's
// folder, what stands beside it, the user's documents folder and --folder.
struct Layout {
  const char* name;
  QStringList folders;  // made before the call
  QStringList files;    // made before the call (empty files)
  const char* executable_folder;
  const char* documents;  // "" for none known
  const char* chosen;     // "" without --folder
  const char* expected;   // relative to the temporary folder; "" for none
  // Whether found.ok() must hold; a failing case may still expect a path, the folder that could
  // not be used.
  bool ok;
};

// An installed layout is recognised by a share/tavrin folder beside the executable's folder;
// without it, or when share/tavrin is a file, the executable's folder is kept.
const Layout kLayouts[] = {
    {"build tree keeps the executable's folder",
     {"build/bin"},
     {},
     "build/bin",
     "home/Documents",
     "",
     "build/bin",
     true},
    {"a portable copy keeps its folder, even with a share folder but no tavrin in it",
     {"copy/bin", "copy/share"},
     {},
     "copy/bin",
     "home/Documents",
     "",
     "copy/bin",
     true},
    {"share/tavrin as a file is no installed layout",
     {"usr/bin", "usr/share"},
     {"usr/share/tavrin"},
     "usr/bin",
     "home/Documents",
     "",
     "usr/bin",
     true},
    {"installed: the user's folder, made with a missing documents folder",
     {"usr/bin", "usr/share/tavrin"},
     {},
     "usr/bin",
     "home/Documents",
     "",
     "home/Documents/Tavrin",
     true},
    {"installed: an existing user's folder is used as it is",
     {"usr/bin", "usr/share/tavrin", "home/Documents/Tavrin"},
     {},
     "usr/bin",
     "home/Documents",
     "",
     "home/Documents/Tavrin",
     true},
    {"installed: Tavrin as a file cannot become the folder",
     {"usr/bin", "usr/share/tavrin", "home/Documents"},
     {"home/Documents/Tavrin"},
     "usr/bin",
     "home/Documents",
     "",
     "home/Documents/Tavrin",
     false},
    {"installed: documents as a file",
     {"usr/bin", "usr/share/tavrin", "home"},
     {"home/Documents"},
     "usr/bin",
     "home/Documents",
     "",
     "home/Documents/Tavrin",
     false},
    {"installed: no documents folder known", {"usr/bin", "usr/share/tavrin"}, {}, "usr/bin", "", "", "", false},
    {"--folder wins in the build tree", {"build/bin", "mine"}, {}, "build/bin", "home/Documents", "mine", "mine", true},
    {"--folder wins when installed",
     {"usr/bin", "usr/share/tavrin", "mine"},
     {},
     "usr/bin",
     "home/Documents",
     "mine",
     "mine",
     true},
    {"--folder that does not exist",
     {"usr/bin", "usr/share/tavrin"},
     {},
     "usr/bin",
     "home/Documents",
     "gone",
     "gone",
     false},
    {"--folder naming a file",
     {"build/bin"},
     {"notes.txt"},
     "build/bin",
     "home/Documents",
     "notes.txt",
     "notes.txt",
     false},
};

TEST(TavrinFolder, ChosenByLayout) {
  for (const Layout& c : kLayouts) {
    SCOPED_TRACE(c.name);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QDir dir(root.path());
    for (const QString& folder : c.folders) ASSERT_TRUE(dir.mkpath(folder));
    for (const QString& file : c.files) {
      QFile f(dir.filePath(file));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An empty table string stands for no value and is passed as a null QString, not as the
    // temporary root.
    const QString documents = *c.documents ? dir.filePath(c.documents) : QString();
    const QString chosen = *c.chosen ? dir.filePath(c.chosen) : QString();

    const TavrinFolder found = FindTavrinFolder(dir.filePath(c.executable_folder), documents, chosen);

    EXPECT_EQ(found.ok(), c.ok) << found.error.toStdString();
    // Expected paths are built with dir.filePath, so the result must come back in exactly that
    // form.
    EXPECT_EQ(found.path, *c.expected ? dir.filePath(c.expected) : QString());
    if (c.ok) {
      EXPECT_TRUE(QFileInfo(found.path).isDir());
    }
    // Only the user's folder of an installed copy is ever made.
    if (!QString(c.expected).startsWith("home/")) {
      EXPECT_FALSE(dir.exists("home/Documents/Tavrin"));
    }
  }
}

TEST(TavrinFolder, RelativeChoiceBecomesAbsolute) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
  ASSERT_TRUE(QDir(root.path()).mkpath("here/programs"));
  const QString before = QDir::currentPath();
  // A relative choice resolves against the current folder, so the test moves into root/here. It
  // restores the old folder before any check, so a failing expectation cannot leave it changed.
  ASSERT_TRUE(QDir::setCurrent(root.path() + "/here"));
  const TavrinFolder found = FindTavrinFolder(root.path() + "/bin", {}, "./programs/../programs");
  QDir::setCurrent(before);
  EXPECT_TRUE(found.ok());
  EXPECT_EQ(found.path, root.path() + "/here/programs");
}

TEST(TavrinFolder, InstalledDataBesideTheExecutable) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  ASSERT_TRUE(QDir(root.path()).mkpath("usr/bin"));
  // With only usr/bin present there is no share/tavrin, and the result is empty; making
  // usr/share/tavrin/samples adds it.
  EXPECT_EQ(InstalledDataFolder(root.path() + "/usr/bin"), QString());
  ASSERT_TRUE(QDir(root.path()).mkpath("usr/share/tavrin/samples"));
  EXPECT_EQ(InstalledDataFolder(root.path() + "/usr/bin"), root.path() + "/usr/share/tavrin");
}

}  // namespace

// --folder names what is wrong: a file is not a folder, nothing is missing.
TEST(TavrinFolder, ChosenFolderProblemsSaySo) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  QFile file(root.filePath("notes.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A link whose target does not exist is expected to count as not a folder, unlike a name with
  // nothing behind it.
  ASSERT_TRUE(QFile::link("nowhere", root.filePath("dangling")));
  EXPECT_EQ(FolderProblem(root.path()), QString());
  EXPECT_EQ(FolderProblem(root.filePath("notes.txt")), "フォルダではありません: " + root.filePath("notes.txt"));
  EXPECT_EQ(FolderProblem(root.filePath("dangling")), "フォルダではありません: " + root.filePath("dangling"));
  EXPECT_EQ(FolderProblem(root.filePath("none")), "フォルダがありません: " + root.filePath("none"));
  // FindTavrinFolder must report a bad --folder with the same text that FolderProblem gives.
  EXPECT_EQ(FindTavrinFolder(root.path(), {}, root.filePath("notes.txt")).error,
            "フォルダではありません: " + root.filePath("notes.txt"));
}
