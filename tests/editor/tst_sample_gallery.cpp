#include <sys/stat.h>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "editor/sample_gallery.h"
#include "model/catalogue.h"
#include "model/program_file.h"
#include "model/prompter.h"
#include "platform/program_files.h"
#include "program_builder.h"
#include "recording_prompter.h"

namespace {

// A hash of every file in a folder with its name and time, to show that
// nothing in it changed.
QByteArray FolderState(const QString& folder) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  QDirIterator it(folder, QDir::Files);
  QStringList names;
  while (it.hasNext()) names << it.next();
  names.sort();
  for (const QString& name : names) {
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    hash.addData(name.toUtf8());
    hash.addData(f.readAll());
    hash.addData(QFileInfo(name).lastModified().toString(Qt::ISODateWithMs).toUtf8());
  }
  return hash.result();
}

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A copy of the samples that came with the build, and an empty folder that
// stands for Tavrin's own.
struct Folders {
  QTemporaryDir root;
  QString samples, tavrin;
  Folders() {
    samples = root.filePath("samples");
    tavrin = root.filePath("tavrin");
    QDir().mkpath(samples);
    QDir().mkpath(tavrin);
    const QDir from(FindSamplesFolder(QCoreApplication::applicationDirPath()));
    for (const QString& name : from.entryList(QDir::Files)) QFile::copy(from.filePath(name), samples + "/" + name);
  }
};

}  // namespace

class SampleGalleryTest : public QObject {
  Q_OBJECT
 private slots:
  // The build puts the samples beside the programs; an installed program
  // finds them under share/tavrin.
  void findsTheSamplesFolder() {
    const QString beside = FindSamplesFolder(QCoreApplication::applicationDirPath());
    QCOMPARE(beside, QDir::cleanPath(QCoreApplication::applicationDirPath() + "/samples"));
    QVERIFY(ReadSampleIndex(beside).size() >= 8);

    QTemporaryDir root;
    QDir(root.path()).mkpath("bin");
    QCOMPARE(FindSamplesFolder(root.filePath("bin")), QString());
    QDir(root.path()).mkpath("bin/samples");
    QCOMPARE(FindSamplesFolder(root.filePath("bin")), root.filePath("bin/samples"));
    QDir(root.path()).mkpath("share/tavrin/samples");
    QCOMPARE(FindSamplesFolder(root.filePath("bin")), root.filePath("share/tavrin/samples"));
  }

  // Every sample lists the files that its tasks name, chained programs with
  // theirs; a name that leaves the folder or is missing is not copied.
  void filesOfASample() {
    Folders f;
    QCOMPARE(SampleFiles(f.samples, "omikuji1.tvr"), (QStringList{"omikuji1.tvr", "omikuji2.tvr"}));
    QCOMPARE(SampleFiles(f.samples, "sprite.tvr"),
             (QStringList{"sprite.tvr", "sky.bmp", "chick.bmp", "chickmask.bmp"}));
    QCOMPARE(SampleFiles(f.samples, "sound.tvr"),
             (QStringList{"sound.tvr", "bgm1.wav", "jump.wav", "coin.wav", "boom.wav", "bgm2.wav"}));
    QCOMPARE(SampleFiles(f.samples, "move.tvr"), QStringList{"move.tvr"});

    TaskTable table;
    auto put = [](const QString& file) {
      return TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", file}, {"S2", "COPY"}});
    };
    table[1] = TaskRecord{put("../samples/sky.bmp"), "2"};
    table[2] = TaskRecord{put("none.bmp"), "3"};
    table[3] = TaskRecord{put("chick.bmp"), "4"};
    table[4] = TaskRecord{kJointText, "-1"};
    QVERIFY(WriteProgramFile(table, f.samples + "/odd.tvr").ok());
    QCOMPARE(SampleFiles(f.samples, "odd.tvr"), (QStringList{"odd.tvr", "chick.bmp"}));
  }

  // Opening from the dialog copies the sample and its files into Tavrin's
  // folder and hands over the copy; the samples stay as they were.
  void opensACopy() {
    Folders f;
    const QByteArray before = FolderState(f.samples);
    RecordingPrompter prompter;
    SampleGallery gallery(f.samples, f.tavrin, prompter);
    QListWidget* list = gallery.list();
    const auto samples = ReadSampleIndex(f.samples);
    QCOMPARE(list->count(), int(samples.size()));
    int row = -1;
    for (int i = 0; i < int(samples.size()); ++i)
      if (samples[size_t(i)].file == "omikuji1.tvr") row = i;
    QVERIFY(row >= 0);
    list->setCurrentRow(row);
    QVERIFY(gallery.findChild<QLabel*>("SampleDescription")->text().contains("omikuji2.tvr"));
    QTest::mouseClick(gallery.openButton(), Qt::LeftButton);

    QCOMPARE(gallery.result(), int(QDialog::Accepted));
    QCOMPARE(gallery.copied(), f.tavrin + "/omikuji1.tvr");
    QCOMPARE(QDir(f.tavrin).entryList(QDir::Files), (QStringList{"omikuji1.tvr", "omikuji2.tvr"}));
    for (const char* name : {"omikuji1.tvr", "omikuji2.tvr"})
      QCOMPARE(Bytes(f.tavrin + "/" + name), Bytes(f.samples + "/" + name));
    QVERIFY(prompter.boxes.empty());
    QCOMPARE(FolderState(f.samples), before);

    // The copy is the user's: changing it leaves the sample alone.
    Write(f.tavrin + "/omikuji1.tvr", "changed");
    QCOMPARE(FolderState(f.samples), before);
  }

  // A file of the same name with other contents is overwritten only when
  // the user agrees; the same contents need no question.
  void asksBeforeOverwriting() {
    Folders f;
    const QByteArray sky = Bytes(f.samples + "/sky.bmp");
    Write(f.tavrin + "/sky.bmp", sky);  // the same
    Write(f.tavrin + "/chick.bmp", "mine");

    RecordingPrompter no;
    QCOMPARE(CopySample(f.samples, "sprite.tvr", f.tavrin, no), QString());
    QCOMPARE(no.boxes.size(), size_t(1));
    QCOMPARE(no.boxes[0].title, QString("Tavrin"));
    QCOMPARE(no.boxes[0].text,
             QString("同じ名前のファイルが Tavrin のフォルダにあります。\r\nchick.bmp\r\n上書きしますか？"));
    QCOMPARE(Bytes(f.tavrin + "/chick.bmp"), QByteArray("mine"));
    QVERIFY(!QFile::exists(f.tavrin + "/sprite.tvr"));

    RecordingPrompter yes;
    yes.answer = true;
    QCOMPARE(CopySample(f.samples, "sprite.tvr", f.tavrin, yes), f.tavrin + "/sprite.tvr");
    QCOMPARE(yes.boxes.size(), size_t(1));
    for (const char* name : {"sprite.tvr", "sky.bmp", "chick.bmp", "chickmask.bmp"})
      QCOMPARE(Bytes(f.tavrin + "/" + name), Bytes(f.samples + "/" + name));

    // Everything already there and the same: copied again without a question.
    RecordingPrompter again;
    QCOMPARE(CopySample(f.samples, "sprite.tvr", f.tavrin, again), f.tavrin + "/sprite.tvr");
    QVERIFY(again.boxes.empty());
  }

  // A folder that refuses the copy: the user is told, nothing is opened.
  void copyThatFails() {
    Folders f;
    RecordingPrompter prompter;
    const QString missing = f.root.filePath("no such folder");
    QCOMPARE(CopySample(f.samples, "move.tvr", missing, prompter), QString());
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QVERIFY(prompter.boxes[0].text.startsWith("サンプルをコピーできませんでした\r\n"));
  }

  // What stands in Tavrin's folder under a sample's name and is no regular
  // file of it (a link out of the folder, a FIFO, a folder) is refused
  // before anything is asked or written; the link's target stays as it was.
  // A sample that is a link out of the samples folder is not read.
  void hostileNamesRefusedBeforeTheQuestion() {
    struct Case {
      const char* what;
      std::function<void(const QString& at, const QString& outside)> make;
    };
    const Case cases[] = {
        {"link out", [](const QString& at, const QString& outside) { QVERIFY(QFile::link(outside, at)); }},
        {"fifo",
         [](const QString& at, const QString&) { QCOMPARE(mkfifo(QFile::encodeName(at).constData(), 0600), 0); }},
        {"folder", [](const QString& at, const QString&) { QVERIFY(QDir().mkdir(at)); }},
    };
    for (const Case& c : cases) {
      Folders f;
      const QString outside = f.root.filePath("outside.bmp");
      Write(outside, "outside");
      c.make(f.tavrin + "/chick.bmp", outside);
      RecordingPrompter prompter;
      prompter.answer = true;
      QCOMPARE(CopySample(f.samples, "sprite.tvr", f.tavrin, prompter), QString());
      QCOMPARE(prompter.boxes.size(), size_t(1));
      QVERIFY2(prompter.boxes[0].text.startsWith("サンプルをコピーできませんでした\r\n"), c.what);
      QVERIFY2(prompter.boxes[0].text.contains(f.tavrin + "/chick.bmp"), c.what);
      QCOMPARE(Bytes(outside), QByteArray("outside"));
      QVERIFY2(!QFile::exists(f.tavrin + "/sprite.tvr"), c.what);
    }
    Folders f;
    const QString outside = f.root.filePath("outside.bmp");
    Write(outside, "outside");
    QVERIFY(QFile::remove(f.samples + "/chick.bmp"));
    QVERIFY(QFile::link(outside, f.samples + "/chick.bmp"));
    RecordingPrompter prompter;
    QCOMPARE(CopySample(f.samples, "sprite.tvr", f.tavrin, prompter), QString());
    QCOMPARE(prompter.boxes.size(), size_t(1));
    QVERIFY(
        prompter.boxes[0].text.startsWith("サンプルを読み込めませんでした\r\nフォルダの外を指すリンクは使えません"));
    QVERIFY(!QFile::exists(f.tavrin + "/chick.bmp"));
  }

  // Without samples the dialog says so and offers nothing to open.
  void withoutSamples() {
    QTemporaryDir empty;
    RecordingPrompter prompter;
    SampleGallery gallery(empty.path(), empty.path(), prompter);
    QCOMPARE(gallery.list()->count(), 1);
    QVERIFY(gallery.list()->item(0)->text().startsWith("サンプルが見つかりません"));
    QVERIFY(!gallery.openButton()->isEnabled());
  }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  SampleGalleryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sample_gallery.moc"
