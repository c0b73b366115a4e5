// The recovery copy: written while the program is unsaved, gone once it is
// saved or the editor exits cleanly, offered by the next editor when one
// did not exit cleanly, kept apart for editors that run at once.
#include <QFile>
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
  if (!SerializeProgram(table, bytes).ok) qFatal("program not serialisable");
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
    QVERIFY(editor.document.SaveTo(dir_.filePath("saved.tvr")).ok);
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

  // An editor that ends without a clean exit leaves its copy; the next one
  // offers it, and a restored program is unsaved and untitled.
  void leftCopyOffered() {
    QByteArray left;
    QString path;
    {
      Editor crashed;
      RecoveryCopy copy(crashed.document, Folder());
      crashed.Edit();
      crashed.program.tasks[2].left = 77;
      crashed.document.AnnounceReset();
      copy.WriteIfUnsaved();
      left = Bytes(crashed.program.tasks);
      path = copy.CopyPath();
    }  // gone without RemoveOnCleanExit
    QVERIFY(QFile::exists(path));

    for (bool yes : {false, true}) {
      if (!yes) QVERIFY(QFile::copy(path, path + ".keep"));
      Editor next;
      RecoveryCopy copy(next.document, Folder());
      QVERIFY(copy.HasLeftCopy());
      QCOMPARE(copy.CopyPath(), path);
      QCOMPARE(copy.LeftCopy(), left);
      next.prompts.answer = yes;
      bool restored = false;
      OfferRecovery(copy, next.prompts, [&](const QByteArray& bytes) {
        restored = true;
        QVERIFY(next.document.Restore(bytes).ok);
      });
      QCOMPARE(next.prompts.boxes.size(), size_t(1));
      QCOMPARE(next.prompts.boxes[0].text, QStringLiteral("前回、保存されていない変更があります。復元しますか？"));
      QCOMPARE(restored, yes);
      if (!yes) {
        QVERIFY(!QFile::exists(path));  // declined: it goes
        QVERIFY(QFile::rename(path + ".keep", path));
        continue;
      }
      QCOMPARE(Bytes(next.program.tasks), left);
      QCOMPARE(next.program.tasks[2].left, 77.f);
      QVERIFY(next.document.Modified());
      QVERIFY(!next.document.undoStack().canUndo());
      QCOMPARE(next.program.path(), Program::kUntitled);
      QVERIFY(QFile::exists(path));  // still unsaved: the copy is this editor's now
      copy.RemoveOnCleanExit();
    }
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
