// Saving through the editor when the disk says no: a folder that refuses
// writes and a full file system. The old file stays byte for byte and the
// user is told.
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "../faults.h"
#include "editor/main_window.h"
#include "editor/start_up.h"
#include "platform/fonts.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

namespace {

QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}  // namespace

class EditorFaultTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;

  // Saves the program as `path`, then changes it, so a later Save has
  // something new to write.
  void SavedThenEdited(const QString& path) {
    ui_->save_names = {path};
    window_->SaveAs();
    QVERIFY(QFile::exists(path));
    window_->AddTaskAt(std::nullopt);
    ui_->prompts.boxes.clear();
  }

  // Save was refused: one box that says so and ends with the system's reason
  // in Japanese, the old bytes, and in the folder only the files that were
  // there (no temporary left behind).
  void CheckRefusedSave(const QString& path, const QByteArray& old_bytes, const QStringList& files,
                        const QStringList& reasons) {
    window_->Action("L2_Save")->trigger();
    QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
    QCOMPARE(ui_->prompts.boxes[0].title, QStringLiteral("Tavrin"));
    QVERIFY2(ui_->prompts.boxes[0].text.startsWith(QStringLiteral("保存に失敗しました")),
             qPrintable(ui_->prompts.boxes[0].text));
    const QString reason = ui_->prompts.boxes[0].text.section(QStringLiteral("\r\n"), -1);
    QVERIFY2(reasons.contains(reason), qPrintable(reason));
    QCOMPARE(Slurp(path), old_bytes);
    QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden), files);
  }

 private slots:
  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
  }
  void cleanup() { window_.reset(); }

  // Open, the command line and Save As against a FIFO, a folder and a link:
  // the FIFO never freezes the editor and is never replaced, the message
  // names the path, and nothing of the program changes.
  void hostileProgramPaths() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.tvr"), folder = dir.filePath("folder.tvr");
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QDir(dir.path()).mkdir("folder.tvr"));
    window_->AddTaskAt(std::nullopt);
    const QString title = window_->windowTitle();
    for (const QString& path : {fifo, folder}) {
      ui_->prompts.boxes.clear();
      ui_->open_names = {path};
      ui_->save_answer = SaveAnswer::Discard;
      window_->Open();
      QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
      QVERIFY2(ui_->prompts.boxes[0].text.contains(path), qPrintable(ui_->prompts.boxes[0].text));
      QVERIFY(ui_->prompts.boxes[0].text.contains(QStringLiteral("通常のファイルではありません")));
      QCOMPARE(window_->windowTitle(), title);
      ui_->prompts.boxes.clear();
      window_->OpenAtStart(path);
      QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
      QCOMPARE(window_->windowTitle(), title);

      ui_->prompts.boxes.clear();
      ui_->save_names = {path};
      ui_->prompts.answer = true;  // overwrite: yes
      QVERIFY(!window_->SaveFileAs());
      QVERIFY(ui_->prompts.boxes.back().text.startsWith(QStringLiteral("保存に失敗しました\r\n") + path));
      QCOMPARE(window_->windowTitle(), title);
    }
    QVERIFY(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile() && !QFileInfo(fifo).isDir());
    QVERIFY(QFileInfo(folder).isDir());
  }

  // Save As adds .tvr to a name without an extension; New and Open empty
  // the variables and data panels of the last run.
  void saveAsAddsTheExtensionAndPanelsClear() {
    QTemporaryDir dir;
    ui_->save_names = {dir.filePath("game")};
    QVERIFY(window_->SaveFileAs());
    QCOMPARE(window_->program().path(), dir.filePath("game.tvr"));
    QVERIFY(QFile::exists(dir.filePath("game.tvr")));
    QVERIFY(!QFile::exists(dir.filePath("game")));

    for (const char* command : {"new", "open"}) {
      window_->variables().Append("a", "1");
      window_->data().Append("2");
      ui_->prompts.answer = true;
      ui_->open_names = {dir.filePath("game.tvr")};
      if (QString(command) == "new")
        window_->New();
      else
        window_->Open();
      QCOMPARE(window_->variables().rowCount(), 0);
      QCOMPARE(window_->data().rowCount(), 0);
    }
  }

  void saveIntoReadOnlyFolder() {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.tvr");
    SavedThenEdited(path);
    const QByteArray old_bytes = Slurp(path);
    {
      faults::WriteProtected guard(dir.path());
      if (!guard.ok()) QSKIP(qPrintable(guard.why_not()));
      // Permissions refuse a user; the immutable attribute refuses root.
      CheckRefusedSave(path, old_bytes, {"a.tvr"}, {"アクセスが拒否されました", "操作が許可されていません"});
    }
    // Once the folder takes writes again, Save works.
    ui_->prompts.boxes.clear();
    window_->Save();
    QVERIFY(ui_->prompts.boxes.empty());
    QVERIFY(Slurp(path) != old_bytes);
  }

  void saveIntoFullFileSystem() {
    QTemporaryDir dir;
    faults::FullFileSystem disk(dir.path());
    if (!disk.ok()) QSKIP(qPrintable(disk.why_not()));
    const QString path = dir.filePath("p.tvr");
    SavedThenEdited(path);
    const QByteArray old_bytes = Slurp(path);
    disk.Fill();
    CheckRefusedSave(path, old_bytes, {"filler", "p.tvr"}, {"ディスクの空き容量が足りません"});
  }
};

int main(int argc, char** argv) {
  faults::PrivateMounts();  // before Qt starts any thread
  QApplication app(argc, argv);
  if (!SetUpApplication(app)) qWarning("Qt's Japanese translation is missing");
  EditorFaultTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_faults.moc"
