// The main window with Tavrin's folder set: the file dialogs start there, a
// run finds its files there, the menu hands it to the desktop; and a program
// named on the command line opens as Open opens it.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include "app/game_file.h"
#include "editor/check_window.h"
#include "editor/main_window.h"
#include "editor/task_field.h"
#include "model/program_file.h"
#include "platform/fonts.h"
#include "platform/program_files.h"
#include "program_builder.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

namespace {

// Stands in for the desktop's opener of local files.
class Opener : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

const QString kTitleStart = QStringLiteral("Quobble【 Tavrin 】 - ");

bool Copy(const QString& from, const QString& to) { return QFile::copy(from, to); }

}  // namespace

class TavrinFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitution(); }

  // The system's dialogs (Qt's own on this platform) start in the folder as
  // it stands when they open.
  void dialogsStartInTavrinFolder() {
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    MainWindow window;
    window.SetTavrinFolder(first.path());
    QCOMPARE(window.tavrinFolder(), first.path());

    QStringList shown;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        shown << dialog->directory().absolutePath();
        dialog->reject();
      }
    });
    closer.start(20);
    window.Open();
    window.SetTavrinFolder(second.path());
    window.SaveAs();
    closer.stop();

    QCOMPARE(shown, QStringList({first.path(), second.path()}));
    QCOMPARE(window.windowTitle(), kTitleStart + "無題.tvr" + "[*]");  // both cancelled
  }

  // tavrin FILE: read as Open reads it, without the question (there is
  // nothing to discard yet); the title shows the absolute path. A missing
  // or refused file gets Open's message and leaves the program untitled.
  void openAtStart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(Copy(TAVRIN_PROGRAMS "/count.tvr", dir.filePath("count.tvr")));
    QFile broken(dir.filePath("broken.tvr"));
    QVERIFY(broken.open(QIODevice::WriteOnly) && broken.write("not a program\r\n") > 0);
    broken.close();

    struct Case {
      const char* name;
      QString argument;
      QString title;    // after the call
      QString message;  // the one box shown, or none
    };
    const Case cases[] = {
        {"missing", dir.filePath("none.tvr"), kTitleStart + "無題.tvr", QStringLiteral("ファイルが存在しません")},
        {"refused", dir.filePath("broken.tvr"), kTitleStart + "無題.tvr", {}},
        {"read", dir.filePath("count.tvr"), kTitleStart + dir.filePath("count.tvr"), {}},
    };
    for (const Case& c : cases) {
      auto ui = std::make_unique<ScriptedUi>();
      const RecordingPrompter& prompts = ui->prompts;
      MainWindow window(std::move(ui));
      window.OpenAtStart(c.argument);
      QVERIFY2(window.windowTitle() == c.title + "[*]", c.name);
      const bool refused = QString(c.name) != "read";
      QVERIFY2(prompts.boxes.size() == (refused ? 1u : 0u), c.name);
      QCOMPARE(window.Action("L2_Save")->isEnabled(), !refused);
      if (refused) QCOMPARE(prompts.boxes[0].title, kAppTitle);
      if (!c.message.isEmpty()) QCOMPARE(prompts.boxes[0].text, c.message);
    }

    // A relative name is taken from the working folder.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    MainWindow window(std::make_unique<ScriptedUi>());
    window.OpenAtStart("count.tvr");
    QDir::setCurrent(before);
    QCOMPARE(window.windowTitle(), kTitleStart + dir.filePath("count.tvr") + "[*]");
  }

  // ファイル → Tavrinフォルダを開く hands the folder to the desktop.
  void menuOpensTheFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Opener opener;
    QDesktopServices::setUrlHandler("file", &opener, "open");
    auto ui = std::make_unique<ScriptedUi>();
    ScriptedUi* recorded = ui.get();
    MainWindow window(std::move(ui));
    window.SetTavrinFolder(dir.path());
    QAction* item = window.Action("L2_OpenFolder");
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Tavrinフォルダを開く(&D)"));
    item->trigger();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    QVERIFY(recorded->prompts.boxes.empty());
  }

  // ファイル → ゲームを読み込む: the game's files go into Tavrin's folder, a
  // name that is there with other content only when the user says 上書き,
  // and the start program opens from there. A refused game writes nothing.
  // ゲームを書き出す packs the program as edited with the files its tasks
  // name; a missing file refuses it and opens the check's list.
  void exportGame() {
    QTemporaryDir games, folder;
    QVERIFY(games.isValid() && folder.isValid());
    QFile picture(folder.filePath("hero.bmp"));
    QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write("BM") == 2);
    picture.close();
    for (const bool missing : {false, true}) {
      auto ui = std::make_unique<ScriptedUi>();
      ScriptedUi* recorded = ui.get();
      const QString path = games.filePath(missing ? "short" : "hero");  // the extension comes by itself
      ui->save_names = {path};
      MainWindow window(std::move(ui));
      window.SetTavrinFolder(folder.path());
      const QString file = missing ? QStringLiteral("gone.bmp") : QStringLiteral("hero.bmp");
      Chain(window.program().tasks, {TaskText("PUT", {{"X", "0"}, {"Y", "0"}, {"S1", file}, {"S2", "COPY"}})});
      QAction* item = window.Action("L2_ExportGame");
      QVERIFY(item);
      item->trigger();
      const Result<Game> game = ReadGameFile(path + ".tvrgame");
      if (missing) {
        QVERIFY(!game.ok());
        QVERIFY(recorded->prompts.boxes.back().text.contains("gone.bmp"));
        QVERIFY(window.findChild<QWidget*>("CheckResults"));
        continue;
      }
      if (!game.ok()) QFAIL(qPrintable(game.message()));
      QCOMPARE(game->manifest.title, QStringLiteral("hero"));
      QCOMPARE(game->manifest.start, QStringLiteral("hero.tvr"));  // an untitled program takes the game's name
      QStringList names;
      for (const GameEntry& entry : game->entries) names << entry.name;
      QCOMPARE(names, (QStringList{"hero.tvr", "hero.bmp"}));
      QByteArray edited;
      QVERIFY(SerializeProgram(window.program().tasks, edited).ok());
      QCOMPARE(game->entries[0].bytes, edited);  // the table as edited, never saved
      QVERIFY(recorded->prompts.boxes.back().text.startsWith(QStringLiteral("ゲームを書き出しました")));
    }
  }

  void importGame() {
    for (const bool overwrite : {false, true}) {
      QTemporaryDir games, folder;
      QVERIFY(games.isValid() && folder.isValid());
      QFile program(TAVRIN_PROGRAMS "/count.tvr");
      QVERIFY(program.open(QIODevice::ReadOnly));
      const QByteArray count = program.readAll();
      QVERIFY(Copy(TAVRIN_PROGRAMS "/count.tvr", folder.filePath("count.tvr")));  // the same: no question
      QFile old(folder.filePath("bytes.bin"));
      QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
      old.close();
      const QString game = games.filePath("game.tvrgame");
      QVERIFY(WriteGame(game, {"数える", "", "count.tvr", "1.0"},
                        {{"count.tvr", count}, {"bytes.bin", "new"}, {"added.bmp", "BM"}})
                  .ok());

      auto ui = std::make_unique<ScriptedUi>();
      ScriptedUi* recorded = ui.get();
      ui->open_names = {game};
      int questions = 0;
      // The first question is whether to leave the current program.
      ui->prompts.while_asking = [&] { recorded->prompts.answer = questions++ == 0 || overwrite; };
      MainWindow window(std::move(ui));
      window.SetTavrinFolder(folder.path());
      QAction* item = window.Action("L2_ImportGame");
      QVERIFY(item);
      QCOMPARE(item->text(), QStringLiteral("ゲームを読み込む(&I)..."));
      item->trigger();
      QCOMPARE(questions, 2);
      QCOMPARE(recorded->prompts.boxes.back().text, QStringLiteral("Tavrinフォルダにはもう「bytes.bin」があります。"));
      QCOMPARE(recorded->prompts.chosen, QStringList({"上書き", "スキップ"}));
      QVERIFY(old.open(QIODevice::ReadOnly));
      QCOMPARE(old.readAll(), overwrite ? QByteArray("new") : QByteArray("old"));
      QFile added(folder.filePath("added.bmp"));
      QVERIFY(added.open(QIODevice::ReadOnly));
      QCOMPARE(added.readAll(), QByteArray("BM"));
      QCOMPARE(window.windowTitle(), kTitleStart + folder.filePath("count.tvr") + "[*]");
    }

    QTemporaryDir games, folder;
    QVERIFY(games.isValid() && folder.isValid());
    QFile bad(games.filePath("bad.tvrgame"));
    QVERIFY(bad.open(QIODevice::WriteOnly) && bad.write("not a zip") == 9);
    bad.close();
    auto ui = std::make_unique<ScriptedUi>();
    ScriptedUi* recorded = ui.get();
    ui->open_names = {bad.fileName()};
    MainWindow window(std::move(ui));
    window.SetTavrinFolder(folder.path());
    window.Action("L2_ImportGame")->trigger();
    QCOMPARE(recorded->prompts.boxes.size(), 1u);
    QVERIFY(recorded->prompts.boxes[0].text.startsWith("ゲームファイルを読み込めません"));
    QVERIFY(QDir(folder.path()).isEmpty());
  }

  // A run reads and writes task texts' files in Tavrin's folder, not beside
  // the program file: BIN writes a byte past the end of bytes.bin there and
  // reads it back.
  void runFindsFilesInTavrinFolder() {
    QTemporaryDir programs, folder;
    QVERIFY(programs.isValid() && folder.isValid());
    QVERIFY(Copy(TAVRIN_PROGRAMS "/bin.tvr", programs.filePath("bin.tvr")));
    QFile bytes(folder.filePath("bytes.bin"));
    QVERIFY(bytes.open(QIODevice::WriteOnly) && bytes.write("TVR") == 3);
    bytes.close();

    MainWindow window(std::make_unique<ScriptedUi>());
    window.SetTavrinFolder(folder.path());
    window.OpenAtStart(programs.filePath("bin.tvr"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList boxes;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes << box->text();
        box->accept();
      }
    });
    closer.start(20);
    window.Start();
    closer.stop();

    QCOMPARE(boxes, QStringList({"65", "終了しました"}));
    QVERIFY(bytes.open(QIODevice::ReadOnly));
    QCOMPARE(bytes.readAll(), QByteArray("TVR\0\0A", 6));
    QVERIFY(!QFile::exists(programs.filePath("bytes.bin")));
  }

  // 確認 (F7) looks for files in Tavrin's folder and lists what it finds; a
  // click on a row selects that task and brings it into view. A clean
  // program says so.
  void checkShowsTheTaskOfARow() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TaskTable program;
    Chain(program, {TaskText("NOP"), TaskText("SND", {{"S1", "gone.wav"}})});
    program[2].left = 3000;  // far off the view
    program[2].top = 2000;
    QVERIFY(WriteProgramFile(program, folder.filePath("game.tvr")).ok());

    auto ui = std::make_unique<ScriptedUi>();
    MainWindow window(std::move(ui));
    window.SetTavrinFolder(folder.path());
    window.OpenAtStart(folder.filePath("game.tvr"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.Action("L2_Check")->shortcut(), QKeySequence(Qt::Key_F7));
    window.Action("L2_Check")->trigger();

    auto* results = window.findChild<QTreeWidget*>("CheckResults");
    QVERIFY(results);
    QCOMPARE(results->topLevelItemCount(), 1);
    QCOMPARE(results->topLevelItem(0)->text(0), "タスク 2");
    QCOMPARE(results->topLevelItem(0)->text(1), "エラー");
    QCOMPARE(results->topLevelItem(0)->text(2), "ファイル [ gone.wav ] がTavrinのフォルダにありません");
    QVERIFY(window.document().Selected() != 2);
    const TaskRecord& shown = window.document().tasks()[2];
    QVERIFY(!window.field()->VisibleArea().intersects(QRectF(shown.left, shown.top, kBoxWidth, kBoxHeight)));
    const QRect row = results->visualItemRect(results->topLevelItem(0));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(window.document().Selected(), 2);
    // The view moves by moving the boxes: the box now stands in view.
    QVERIFY(window.field()->VisibleArea().contains(QRectF(shown.left, shown.top, kBoxWidth, kBoxHeight)));
    // The file is put there; もう一度確認 finds nothing more.
    QFile wave(folder.filePath("gone.wav"));
    QVERIFY(wave.open(QIODevice::WriteOnly) && wave.write("RIFF") == 4);
    wave.close();
    auto* check = window.findChild<CheckWindow*>();
    QVERIFY(check);
    check->on_recheck();
    QCOMPARE(results->topLevelItemCount(), 0);
    QCOMPARE(check->Summary(), "問題は見つかりませんでした");

    // Another program opened: the list is made again for it.
    Chain(program, {TaskText("CLL", {{"S1", "f"}})});
    QVERIFY(WriteProgramFile(program, folder.filePath("other.tvr")).ok());
    window.OpenAtStart(folder.filePath("other.tvr"));
    QCOMPARE(results->topLevelItemCount(), 1);
    QCOMPARE(results->topLevelItem(0)->text(2), "自作関数 [ f ] がありません。FUN でこの関数を作ってください");
  }
};

QTEST_MAIN(TavrinFolderTest)
#include "tst_tavrin_folder.moc"
