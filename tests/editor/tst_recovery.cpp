// The recovery copy: written while the program is unsaved, gone once it is
// saved or the editor exits cleanly, offered by the next editor when one
// did not exit cleanly, kept apart for editors that run at once.
#include <sys/stat.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "editor/program_document.h"
#include "editor/recovery_copy.h"
#include "model/program_file.h"
#include "recording_prompter.h"

namespace {

QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Bytes(const TaskTable& table) {
  QByteArray bytes;
  if (!SerializeProgram(table, bytes).ok()) qFatal("program not serialisable");
  return bytes;
}

// One editor's program and its document.
struct Editor {
  Program program;
  ProgramDocument document{program};
  RecordingPrompter prompts;
  void Edit() { document.Add(prompts); }
};

}  // namespace

class RecoveryTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  QString Folder() const { return dir_.filePath("recovery"); }

 private slots:
  void init() { QDir(Folder()).removeRecursively(); }

  void writtenWhileUnsaved() {
    Editor editor;
    RecoveryCopy copy(editor.document, Folder(), 50);
    QVERIFY(copy.Active());
    QVERIFY(!copy.HasLeftCopy());
    QTest::qWait(150);
    QVERIFY(!QFile::exists(copy.CopyPath()));  // nothing unsaved, nothing written

    editor.Edit();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy.CopyPath()), 1000);  // the timer
    QCOMPARE(Slurp(copy.CopyPath()), Bytes(editor.program.tasks));

    // Before a run, whatever the timer says.
    RecoveryCopy slow(editor.document, dir_.filePath("slow"), RecoveryCopy::kIntervalMs);
    editor.Edit();
    editor.document.BeginRun();
    editor.document.EndRun();
    QCOMPARE(Slurp(slow.CopyPath()), Bytes(editor.program.tasks));

    // Saved: nothing to recover.
    QVERIFY(editor.document.SaveTo(dir_.filePath("saved.tvr")).ok());
    QVERIFY(!QFile::exists(copy.CopyPath()));
    QVERIFY(!QFile::exists(slow.CopyPath()));

    // A clean exit takes the copy and the lock away.
    editor.Edit();
    copy.WriteIfUnsaved();
    QVERIFY(QFile::exists(copy.CopyPath()));
    copy.RemoveOnCleanExit();
    QVERIFY(!QFile::exists(copy.CopyPath()));
    QCOMPARE(QDir(Folder()).entryList(QDir::Files), QStringList());
  }

  // An editor that ends without a clean exit leaves its copy and the name of
  // its file; the next one offers it with 復元する as the default. Restored,
  // it comes back unsaved under that name; declined, it is kept aside.
  void leftCopyOffered() {
    QByteArray left;
    QString path;
    const QString edited_as = dir_.filePath("game.tvr");
    {
      Editor crashed;
      RecoveryCopy copy(crashed.document, Folder());
      QVERIFY(crashed.document.SaveTo(edited_as).ok());
      crashed.Edit();
      crashed.program.tasks[2].left = 77;
      crashed.document.AnnounceReset();
      copy.WriteIfUnsaved();
      left = Bytes(crashed.program.tasks);
      path = copy.CopyPath();
    }  // gone without RemoveOnCleanExit
    QVERIFY(QFile::exists(path));

    for (bool yes : {false, true}) {
      const QString path_file = QDir(Folder()).filePath("editor-1.path");
      if (!yes) {
        QVERIFY(QFile::copy(path, dir_.filePath("keep.tvr")));
        QVERIFY(QFile::copy(path_file, dir_.filePath("keep.path")));
      }
      Editor next;
      RecoveryCopy copy(next.document, Folder());
      QVERIFY(copy.HasLeftCopy());
      QCOMPARE(copy.CopyPath(), path);
      QCOMPARE(copy.LeftCopy(), left);
      QCOMPARE(copy.LeftPath(), edited_as);
      next.prompts.answer = yes;
      bool restored = false;
      OfferRecovery(copy, next.prompts, [&](const QByteArray& bytes, const QString& as) {
        restored = true;
        return next.document.Restore(bytes, as);
      });
      QCOMPARE(next.prompts.boxes.size(), size_t(1));
      QCOMPARE(next.prompts.boxes[0].text, QStringLiteral("前回、保存されていない変更があります。復元しますか？"));
      QCOMPARE(next.prompts.chosen, QStringList({"復元する", "復元しない"}));
      QCOMPARE(restored, yes);
      if (!yes) {
        QVERIFY(!QFile::exists(path));  // declined: kept aside, not deleted
        const QStringList kept = QDir(Folder()).entryList({"kept-*.tvr"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Slurp(QDir(Folder()).filePath(kept[0])), left);
        QDir(Folder()).remove(kept[0]);
        QVERIFY(QFile::rename(dir_.filePath("keep.tvr"), path));
        QVERIFY(QFile::rename(dir_.filePath("keep.path"), path_file));
        continue;
      }
      QCOMPARE(Bytes(next.program.tasks), left);
      QCOMPARE(next.program.tasks[2].left, 77.f);
      QVERIFY(next.document.Modified());
      QVERIFY(!next.document.undoStack().canUndo());
      QCOMPARE(next.program.path(), edited_as);
      QVERIFY(QFile::exists(path));  // still unsaved: the copy is this editor's now
      copy.RemoveOnCleanExit();
    }
  }

  // Only the last few declined copies are kept.
  void declinedCopiesKeptAsideUpToAFew() {
    for (int i = 0; i < RecoveryCopy::kKeptAside + 2; ++i) {
      {
        Editor crashed;
        RecoveryCopy copy(crashed.document, Folder());
        crashed.Edit();
        copy.WriteIfUnsaved();
      }
      Editor next;
      RecoveryCopy copy(next.document, Folder());
      QVERIFY(copy.HasLeftCopy());
      OfferRecovery(copy, next.prompts, [](const QByteArray&, const QString&) { return Status(Ok()); });
      copy.RemoveOnCleanExit();
    }
    QCOMPARE(QDir(Folder()).entryList({"kept-*.tvr"}, QDir::Files).size(), RecoveryCopy::kKeptAside);
  }

  // What stands in the place of a copy and cannot be read as one (a FIFO, a
  // link out of the folder, a damaged program) is never read through or
  // written through: the recovery fails with a message, the thing is kept
  // aside, and this editor writes its own copy.
  void unreadableCopyKeptWithAMessage() {
    const QString outside = dir_.filePath("outside.tvr");
    QFile::remove(outside);
    struct Case {
      const char* what;
      std::function<void(const QString&)> make;
    };
    const Case cases[] = {
        {"fifo", [](const QString& at) { QCOMPARE(mkfifo(QFile::encodeName(at).constData(), 0600), 0); }},
        {"link out", [&](const QString& at) { QVERIFY(QFile::link(outside, at)); }},
        {"damaged",
         [](const QString& at) {
           QFile f(at);
           QVERIFY(f.open(QIODevice::WriteOnly));
           f.write("not a program");
         }},
    };
    for (const Case& c : cases) {
      QDir(Folder()).removeRecursively();
      QVERIFY(QDir().mkpath(Folder()));
      const QString place = QDir(Folder()).filePath("editor-1.tvr");
      c.make(place);
      Editor next;
      RecoveryCopy copy(next.document, Folder());
      QCOMPARE(copy.CopyPath(), place);
      bool restored = false;
      next.prompts.answer = true;
      OfferRecovery(copy, next.prompts, [&](const QByteArray& bytes, const QString& as) {
        restored = true;
        return next.document.Restore(bytes, as);
      });
      QVERIFY2(!next.prompts.boxes.empty(), c.what);
      QVERIFY2(next.prompts.boxes.back().text.startsWith("前回の変更を復元できませんでした。"), c.what);
      QCOMPARE(QDir(Folder()).entryList({"kept-*.tvr"}, QDir::Files | QDir::System).size(), 1);
      next.Edit();
      copy.WriteIfUnsaved();
      QCOMPARE(Slurp(place), Bytes(next.program.tasks));
      QVERIFY2(!QFile::exists(outside), c.what);  // nothing written through the link
      copy.RemoveOnCleanExit();
    }
  }

  // A lock that holds nothing (empty, unreadable, another host's) does not
  // strand its copy; a temporary file an interrupted write left goes.
  void staleLocksTakenOver() {
    const QByteArray other_host = "999999\ntavrin\nsome-other-host\n";
    const QByteArray fifo = "(a FIFO)";
    for (const QByteArray& content : {QByteArray(), other_host, fifo}) {
      QDir(Folder()).removeRecursively();
      QVERIFY(QDir().mkpath(Folder()));
      const QDir dir(Folder());
      {
        Editor crashed;
        RecoveryCopy copy(crashed.document, Folder());
        crashed.Edit();
        copy.WriteIfUnsaved();
      }
      QFile lock(dir.filePath("editor-1.lock"));
      if (content == fifo) {
        // Reading a FIFO's lines would hang the start: it goes unread.
        QFile::remove(lock.fileName());
        QCOMPARE(mkfifo(QFile::encodeName(lock.fileName()).constData(), 0600), 0);
      }
      QVERIFY(content == fifo || lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
      if (content != fifo) {
        lock.write(content);
        lock.flush();
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        lock.close();
      }
      QFile temp(dir.filePath(".editor-1.tvr.tavrin-Ab12Cd"));
      QVERIFY(temp.open(QIODevice::WriteOnly));
      temp.close();
      Editor next;
      RecoveryCopy copy(next.document, Folder());
      QVERIFY(copy.Active());
      QVERIFY(copy.HasLeftCopy());
      QCOMPARE(copy.CopyPath(), dir.filePath("editor-1.tvr"));
      QVERIFY(!QFile::exists(temp.fileName()));
      copy.RemoveOnCleanExit();
    }
  }

  // No place to write a copy: said once.
  void unwritableFolderSaidOnce() {
    QDir(Folder()).removeRecursively();
    QFile blocker(Folder());  // a file where the folder should be
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Editor editor;
    RecoveryCopy copy(editor.document, Folder());
    QVERIFY(!copy.Active());
    QVERIFY(RecoveryUnavailableText(copy.Folder()).contains(QDir::toNativeSeparators(Folder())));
    QFile::remove(Folder());

    // A place that stops taking the copy (a folder where the copy goes).
    Editor later;
    RecoveryCopy active(later.document, Folder());
    QVERIFY(active.Active());
    QVERIFY(QDir().mkdir(active.CopyPath()));
    QStringList said;
    connect(&active, &RecoveryCopy::cannotWrite, this, [&said](const QString& text) { said << text; });
    later.Edit();
    active.WriteIfUnsaved();
    later.Edit();
    active.WriteIfUnsaved();
    QCOMPARE(said, QStringList{RecoveryUnavailableText(Folder())});
    QVERIFY(QFileInfo(active.CopyPath()).isDir());
    QDir(active.CopyPath()).removeRecursively();
    active.RemoveOnCleanExit();
  }

  // Two editors at once: two locks, two copies; neither offers the other's.
  void twoEditorsKeepSeparateCopies() {
    Editor first, second;
    RecoveryCopy one(first.document, Folder());
    RecoveryCopy two(second.document, Folder());
    QVERIFY(one.Active() && two.Active());
    QVERIFY(one.CopyPath() != two.CopyPath());
    first.Edit();
    second.Edit();
    second.Edit();
    one.WriteIfUnsaved();
    two.WriteIfUnsaved();
    QCOMPARE(Slurp(one.CopyPath()), Bytes(first.program.tasks));
    QCOMPARE(Slurp(two.CopyPath()), Bytes(second.program.tasks));
    Editor third;
    RecoveryCopy three(third.document, Folder());
    QVERIFY(!three.HasLeftCopy());  // both copies belong to running editors
    one.RemoveOnCleanExit();
    QVERIFY(QFile::exists(two.CopyPath()));
    two.RemoveOnCleanExit();
    three.RemoveOnCleanExit();
  }
};

QTEST_MAIN(RecoveryTest)
#include "tst_recovery.moc"
