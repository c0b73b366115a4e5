// Help in the editor: tooltips of the palette, the ヘルプ menu, Shift+F1 on
// the task field, the help window and its search, and the "？" button of
// the instruction dialogs as the real program wires it.
#include <sys/stat.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextList>
#include <QThreadPool>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "dialogs/instruction_dialog.h"
#include "editor/help_window.h"
#include "editor/main_window.h"
#include "editor/sample_gallery.h"
#include "editor/task_field.h"
#include "makers/painter_window.h"
#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "platform/fonts.h"
#include "program_builder.h"
#include "recording_prompter.h"
#include "scripted_ui.h"

namespace {

QString PageText(HelpWindow* help) { return help->findChild<QTextBrowser*>("HelpPage")->toPlainText(); }

// The pages the list shows, by mnemonic (or the guide's key).
QStringList ListedPages(HelpWindow* help) {
  auto* list = help->findChild<QListWidget*>("HelpPages");
  QStringList pages;
  for (int i = 0; i < list->count(); ++i)
    if (!list->item(i)->isHidden() && !list->item(i)->data(Qt::UserRole).toString().isEmpty())
      pages << list->item(i)->data(Qt::UserRole).toString();
  return pages;
}

QString Caption(const QString& mnemonic) { return mnemonic + "：" + FindInstruction(mnemonic)->caption; }

const QString kGuideCut = QStringLiteral("使い方ガイドが長すぎるため、ここから先は表示していません。");

// A guide that is damaged in every way that once slowed its page down, and
// far longer than what is laid out: a table of many rows, a line of 200 000
// characters, NUL bytes, and random bytes that are not UTF-8.
QByteArray DamagedGuide() {
  QByteArray bytes = "# 使い方ガイド\n\nはじめに\n\n|a|b|\n|-|-|\n";
  for (int i = 0; i < 20000; ++i) bytes += "|x|y|\n";
  bytes += "\n" + QByteArray(200000, 'w') + "\n\n";
  bytes += QByteArray(100000, '\0');
  QRandomGenerator random(20);
  for (int i = 0; i < 1000000; ++i) bytes += char(random.bounded(256));
  return bytes;
}

}  // namespace

class HelpTest : public QObject {
  Q_OBJECT

  ScriptedUi* ui_ = nullptr;
  std::unique_ptr<MainWindow> window_;

  HelpWindow* OpenHelp() const { return window_->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly); }

 private slots:
  void initTestCase() { InstallFontSubstitution(); }
  void init() {
    auto ui = std::make_unique<ScriptedUi>();
    ui_ = ui.get();
    window_ = std::make_unique<MainWindow>(std::move(ui));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }
  void cleanup() { window_.reset(); }

  void paletteTooltips() {
    for (int b = 1; b <= 12; ++b) {
      auto* button = window_->instructionPalette()->findChild<QToolButton*>(QStringLiteral("Palette%1").arg(b));
      QCOMPARE(button->toolTip(), HelpText(PaletteGroupNames()[size_t(b - 1)]));
      QVERIFY(button->menu()->toolTipsVisible());
      for (QAction* item : button->menu()->actions())
        QCOMPARE(item->toolTip(), HelpText(FindInstructionHelp(item->data().toString())->summary));
    }
    auto* numbers = window_->instructionPalette()->findChild<QToolButton*>("Palette2");
    QCOMPARE(numbers->toolTip(), QStringLiteral("変数と計算"));
  }

  void helpMenu() {
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus.last()->menu()->objectName(), QStringLiteral("L1_Help"));
    QCOMPARE(menus.last()->text(), QStringLiteral("ヘルプ(&H)"));
    QStringList items;
    for (QAction* a : menus.last()->menu()->actions())
      if (!a->isSeparator()) items << a->text();
    QCOMPARE(items, (QStringList{"命令の一覧(&I)", "使い方ガイド(&G)", "サンプルを開く(&S)", "バージョン情報(&A)"}));
    QCOMPARE(window_->Action("L2_HelpInstructions")->shortcut(), QKeySequence("Shift+F1"));
    QCOMPARE(window_->Action("L2_Open")->shortcut(), QKeySequence("F1"));  // F1 stays Open
  }

  // サンプルを開く copies the chosen sample into Tavrin's folder (the one set
  // after start-up) and opens the copy once the user agrees to leave the
  // program, as Open does.
  void openSampleFromTheMenu() {
    QTemporaryDir folder;
    window_->SetTavrinFolder(folder.path());
    ui_->prompts.answer = true;
    QTimer::singleShot(0, [] {
      auto* gallery = qobject_cast<SampleGallery*>(QApplication::activeModalWidget());
      QVERIFY(gallery);
      QVERIFY(gallery->list()->count() >= 8);
      gallery->list()->setCurrentRow(0);
      gallery->OpenChosen();
    });
    window_->Action("L2_HelpSamples")->trigger();
    const QString copy =
        folder.filePath(ReadSampleIndex(FindSamplesFolder(QCoreApplication::applicationDirPath()))[0].file);
    QVERIFY(QFileInfo::exists(copy));
    QCOMPARE(window_->program().path(), copy);
    QCOMPARE(ui_->prompts.boxes.size(), size_t(1));  // the question before the program is replaced
  }

  // Shift+F1 on the task field opens the page of the selected task's
  // instruction; without one it opens the first page.
  void shiftF1OpensTheSelectedTasksPage() {
    TaskTable& tasks = window_->program().tasks;
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_->field(), Qt::Key_F1, Qt::ShiftModifier);
    HelpWindow* help = OpenHelp();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->CurrentPage(), QStringLiteral("NOP"));

    window_->AddTaskAt(std::nullopt);
    tasks[2].text = TaskText("PUT", {{"X", "1"}, {"Y", "2"}, {"S1", "a.bmp"}, {"S2", "OR"}});
    tasks.Select(2);
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(window_->field(), Qt::Key_F1, Qt::ShiftModifier);
    QCOMPARE(OpenHelp(), help);  // one help window for the main window
    QCOMPARE(help->CurrentPage(), QStringLiteral("PUT"));
    QVERIFY(PageText(help).startsWith(Caption("PUT")));
    // A file instruction's page names Tavrin's folder.
    QVERIFY(PageText(help).contains(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));

    tasks.Select(0);  // the start task has no page: the page stays
    window_->Action("L2_HelpInstructions")->trigger();
    QCOMPARE(help->CurrentPage(), QStringLiteral("PUT"));

    help->close();  // closed, it is gone; the next opening makes a new one
    QTRY_VERIFY(!OpenHelp());
  }

  void versionBox() {
    window_->Action("L2_About")->trigger();
    QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
    QCOMPARE(ui_->prompts.boxes[0].title, QStringLiteral("Tavrin"));
    QCOMPARE(ui_->prompts.boxes[0].text,
             QStringLiteral("Tavrin バージョン 1.0\r\nTavrin のフォルダ: %1\r\n"
                            "プログラム、画像、サウンドなどのファイルはこのフォルダに置きます。")
                 .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
  }

  // The guide menu shows the guide where the lookup finds it, and says so
  // where it does not.
  void guideMenu() {
    window_->Action("L2_HelpGuide")->trigger();
    if (FindDocument("guide.md", QCoreApplication::applicationDirPath()).isEmpty()) {
      QCOMPARE(ui_->prompts.boxes.size(), size_t(1));
      QCOMPARE(ui_->prompts.boxes[0].text, QStringLiteral("使い方ガイドが見つかりません"));
      QVERIFY(!OpenHelp());
    } else {
      QVERIFY(ui_->prompts.boxes.empty());
      QCOMPARE(OpenHelp()->CurrentPage(), HelpWindow::kGuidePage);
    }
  }

  void guidePage() {
    QTemporaryDir dir;
    QFile guide(dir.filePath("guide.md"));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.write("# 使い方ガイド\n\nはじめてのプログラム\n\n![絵](images/pic.png)\n");
    guide.close();
    QVERIFY(QDir(dir.path()).mkdir("images"));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath("images/pic.png")));

    HelpWindow with(dir.path(), guide.fileName());
    QCOMPARE(ListedPages(&with).size(), 1 + 2 + 47);  // the guide, the painter and sound maker, the instructions
    QCOMPARE(ListedPages(&with).front(), HelpWindow::kGuidePage);
    QVERIFY(with.ShowGuide());
    QCOMPARE(with.CurrentPage(), HelpWindow::kGuidePage);
    QTRY_VERIFY(PageText(&with).contains("はじめてのプログラム"));
    QVERIFY(!PageText(&with).contains(kGuideCut));
    // The picture is found beside the guide.
    const QVariant shown = with.findChild<QTextBrowser*>("HelpPage")
                               ->document()
                               ->resource(QTextDocument::ImageResource, QUrl("images/pic.png"));
    const QImage image = shown.canConvert<QImage>() ? shown.value<QImage>() : QImage::fromData(shown.toByteArray());
    QCOMPARE(image.size(), QSize(4, 3));
    with.findChild<QLineEdit*>("HelpSearch")->setText("はじめて");
    QCOMPARE(ListedPages(&with), QStringList{HelpWindow::kGuidePage});

    // A guide that is a FIFO, a folder or a sparse file beyond the bound is
    // shown empty at once, never read.
    QVERIFY(QDir(dir.path()).mkdir("folder.md"));
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath("fifo.md")).constData(), 0600), 0);
    QFile huge(dir.filePath("huge.md"));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(1) << 32));
    huge.close();
    for (const char* name : {"fifo.md", "folder.md", "huge.md"}) {
      HelpWindow hostile(dir.path(), dir.filePath(name));
      QVERIFY(hostile.ShowGuide());
      QTRY_VERIFY2(PageText(&hostile).trimmed().isEmpty(), name);
    }

    HelpWindow without(dir.path(), QString());
    QVERIFY(!without.ShowGuide());
    QStringList all{"painter", "sound_maker"};
    for (const auto& info : Catalogue()) all << info.mnemonic;
    QCOMPARE(ListedPages(&without), all);
  }

  // The guide's page is laid out away from the window's thread: ShowGuide
  // returns at once with a word that the page is coming, however damaged
  // or long the guide, and the page shows the beginning of the guide with a
  // note that the rest is not shown.
  void damagedGuideShowsWithoutBlocking() {
    QTemporaryDir dir;
    QFile guide(dir.filePath("guide.md"));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    QVERIFY(guide.write(DamagedGuide()) > HelpWindow::kGuideShownLength);
    guide.close();

    HelpWindow help(dir.path(), guide.fileName());
    help.show();
    QSignalSpy shown(&help, &HelpWindow::GuideShown);
    QVERIFY(help.ShowGuide());
    QCOMPARE(PageText(&help), QStringLiteral("使い方ガイドを読み込んでいます…"));
    QVERIFY(shown.wait(120000));  // however slow the machine
    const QString page = PageText(&help);
    QVERIFY(page.startsWith(QStringLiteral("使い方ガイド")));
    QVERIFY(page.contains(QStringLiteral("はじめに")));
    QVERIFY2(page.endsWith(kGuideCut), qPrintable(page.right(80)));
    QVERIFY(!page.contains(QChar(0)));
    // The page still answers the search.
    help.findChild<QLineEdit*>("HelpSearch")->setText("はじめに");
    QCOMPARE(help.findChild<QTextBrowser*>("HelpPage")->textCursor().selectedText(), QStringLiteral("はじめに"));

    // A page chosen while the guide is laid out stays; a window closed
    // meanwhile takes nothing with it.
    QVERIFY(help.ShowGuide());
    help.ShowInstruction("MOV");
    auto* closed = new HelpWindow(dir.path(), guide.fileName());
    QVERIFY(closed->ShowGuide());
    delete closed;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(help.CurrentPage(), QStringLiteral("MOV"));
    QVERIFY(PageText(&help).startsWith(Caption("MOV")));
    QCOMPARE(shown.size(), 1);
  }

  // The guide that ships shows as one parse of the whole file shows it,
  // though it is parsed in sections.
  void shippedGuideShowsWhole() {
    const QString path = FindDocument("guide.md", QCoreApplication::applicationDirPath());
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument whole;
    whole.setMarkdown(QString::fromUtf8(file.readAll()));

    HelpWindow help(QCoreApplication::applicationDirPath(), path);
    QSignalSpy shown(&help, &HelpWindow::GuideShown);
    QVERIFY(help.ShowGuide());
    QVERIFY(shown.wait(60000));
    const QTextDocument* page = help.findChild<QTextBrowser*>("HelpPage")->document();
    QCOMPARE(page->toPlainText(), whole.toPlainText());
    QCOMPARE(page->blockCount(), whole.blockCount());
    // Headings, examples and lists as well.
    for (QTextBlock got = page->begin(), want = whole.begin(); got.isValid(); got = got.next(), want = want.next()) {
      QCOMPARE(got.blockFormat().headingLevel(), want.blockFormat().headingLevel());
      QCOMPARE(got.blockFormat().hasProperty(QTextFormat::BlockCodeFence),
               want.blockFormat().hasProperty(QTextFormat::BlockCodeFence));
      QCOMPARE(got.textList() != nullptr, want.textList() != nullptr);
    }
    // Its pictures are found beside it.
    int pictures = 0;
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.isImageFormat()) continue;
        const QString name = format.toImageFormat().name();
        QVERIFY2(!page->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().isNull(), qPrintable(name));
        ++pictures;
      }
    QVERIFY(pictures > 0);
  }

  // An example longer than a section of the parse stays one example.
  void longExampleStaysAnExample() {
    QTemporaryDir dir;
    QFile guide(dir.filePath("guide.md"));
    QVERIFY(guide.open(QIODevice::WriteOnly));
    guide.write("# ガイド\n\n```\n");
    for (int i = 0; i < 1000; ++i) guide.write(QByteArray("# line ") + QByteArray::number(i) + "\n");
    guide.write("```\n\nafter\n");
    guide.close();

    HelpWindow help(dir.path(), guide.fileName());
    QSignalSpy shown(&help, &HelpWindow::GuideShown);
    QVERIFY(help.ShowGuide());
    QVERIFY(shown.wait(60000));
    int example_lines = 0;
    const QTextDocument* page = help.findChild<QTextBrowser*>("HelpPage")->document();
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
      QVERIFY2(!block.text().startsWith("```"), qPrintable(block.text()));
      const bool example = block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
      if (block.text().startsWith("# line ")) {
        QVERIFY2(example, qPrintable(block.text()));
        ++example_lines;
      } else if (block.text() == "after") {
        QVERIFY(!example);
      }
    }
    QCOMPARE(example_lines, 1000);
  }

  // Escape closes the help window, wherever its focus is.
  void escapeClosesTheHelp() {
    HelpWindow* help = ShowInstructionHelp(window_.get(), QCoreApplication::applicationDirPath(), "MOV");
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->findChild<QLineEdit*>("HelpSearch"), Qt::Key_Escape);
    QTRY_VERIFY(!OpenHelp());
    help = ShowInstructionHelp(window_.get(), QCoreApplication::applicationDirPath(), "MOV");
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->findChild<QListWidget*>("HelpPages"), Qt::Key_Escape);
    QTRY_VERIFY(!OpenHelp());
  }

  // Every word of the search must be on a page; headings of groups left
  // empty go; Enter opens the first page found.
  void searchNarrowsThePages() {
    HelpWindow help(QCoreApplication::applicationDirPath(), QString());
    help.show();
    help.ShowInstruction("MOV");
    auto* search = help.findChild<QLineEdit*>("HelpSearch");
    search->setText("wav サウンドファイル");
    QCOMPARE(ListedPages(&help), (QStringList{"MUS", "SND"}));
    auto* list = help.findChild<QListWidget*>("HelpPages");
    QStringList headings;
    for (int i = 0; i < list->count(); ++i)
      if (!list->item(i)->isHidden() && list->item(i)->data(Qt::UserRole).toString().isEmpty())
        headings << list->item(i)->text();
    QCOMPARE(headings, QStringList{"音"});
    QCOMPARE(help.CurrentPage(), QStringLiteral("MOV"));  // the page stays until one is chosen
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(help.CurrentPage(), QStringLiteral("MUS"));
    QVERIFY(PageText(&help).startsWith(Caption("MUS")));
    QCOMPARE(help.findChild<QTextBrowser*>("HelpPage")->textCursor().selectedText(), QStringLiteral("wav"));

    search->setText("ｶﾗｰ 取得");  // the palette's own item text, and a second word
    QCOMPARE(ListedPages(&help), QStringList{"PNT"});
    search->setText("ファイルが見つかりません");
    QCOMPARE(ListedPages(&help), (QStringList{"MRG", "BIN", "GET", "PUT", "MUS", "SND"}));
    search->clear();
    QCOMPARE(ListedPages(&help).size(), 47 + 2);  // and the painter's and the sound maker's pages
    QCOMPARE(ListedPages(&help).front(), QStringLiteral("painter"));
  }

  // ツール → ビットマップエディタ opens a painter of its own; its ヘルプ menu
  // shows the painter's page.
  void painterFromTheToolsMenu() {
    const QList<QAction*> menus = window_->menuBar()->actions();
    QCOMPARE(menus[menus.size() - 2]->menu()->objectName(), QStringLiteral("L1_Tools"));
    QCOMPARE(window_->Action("L2_Painter")->text(), QStringLiteral("ビットマップエディタ(&B)..."));
    window_->Action("L2_Painter")->trigger();
    auto* painter = window_->findChild<PainterWindow*>();
    QVERIFY(painter && painter->isVisible());
    painter->findChild<QAction*>("Painter_HelpPage")->trigger();
    auto* help = painter->findChild<HelpWindow*>();
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->CurrentPage(), QStringLiteral("painter"));
    QVERIFY(PageText(help).startsWith(QStringLiteral("ビットマップエディタ")));
    QVERIFY(PageText(help).contains(QStringLiteral("マスクを作る")));
    QVERIFY(painter->close());  // nothing changed: no question
    QTRY_VERIFY(!window_->findChild<PainterWindow*>());

    // Closing the editor asks each painter about its changed picture first;
    // キャンセル keeps both open.
    window_->Action("L2_Painter")->trigger();
    painter = window_->findChild<PainterWindow*>();
    painter->canvas()->SetTool(PaintTool::kFill);
    QTest::mouseClick(painter->canvas(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(painter->IsModified());
    bool asked = false;
    QTimer::singleShot(0, painter, [&] {
      auto* question = painter->findChild<QMessageBox*>("PainterSaveQuestion");
      asked = question != nullptr;
      if (question) question->button(QMessageBox::Cancel)->click();
    });
    QVERIFY(!window_->close());
    QVERIFY(asked);
    QVERIFY(window_->isVisible());
    QVERIFY(painter->isVisible());
  }

  void findsDocumentsBesideTheProgram() {
    QTemporaryDir root;
    const auto make = [&](const QString& path) {
      QVERIFY(QDir(root.path()).mkpath(QFileInfo(root.filePath(path)).path()));
      QFile file(root.filePath(path));
      QVERIFY(file.open(QIODevice::WriteOnly));
    };
    make("portable/docs/guide.md");
    make("usr/bin/tavrin");
    make("usr/share/doc/tavrin/guide.md");
    make("opt/bin/tavrin");
    make("opt/share/tavrin/docs/guide.md");
    QCOMPARE(FindDocument("guide.md", root.filePath("portable")), root.filePath("portable/docs/guide.md"));
    QCOMPARE(FindDocument("guide.md", root.filePath("usr/bin")), root.filePath("usr/share/doc/tavrin/guide.md"));
    QCOMPARE(FindDocument("guide.md", root.filePath("opt/bin")), root.filePath("opt/share/tavrin/docs/guide.md"));
    QCOMPARE(FindDocument("guide.md", root.filePath("usr")), QString());
    QCOMPARE(FindDocument("instructions.md", root.filePath("portable")), QString());
  }

  // The "？" button of the dialogs that the real program opens shows that
  // instruction's page in a help window over the dialog, which takes input
  // while the dialog is open.
  void questionButtonOpensThePage_data() {
    QTest::addColumn<QString>("mnemonic");
    for (const char* m : {"NOP", "MOV", "CMP", "BIN", "POS", "PUT", "JOY", "SND"}) QTest::newRow(m) << QString(m);
  }
  void questionButtonOpensThePage() {
    QFETCH(QString, mnemonic);
    std::unique_ptr<EditorUi> desktop =
        MakeDesktopUi(window_.get(), [] { return QCoreApplication::applicationDirPath(); });
    QString page, shown, after_click;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<dialogs::InstructionDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QTest::mouseClick(dialog->findChild<QPushButton*>("HelpButton"), Qt::LeftButton);
      auto* help = dialog->findChild<HelpWindow*>();
      QVERIFY(help);
      QVERIFY(help->isVisible());
      page = help->CurrentPage();
      shown = PageText(help);
      auto* list = help->findChild<QListWidget*>("HelpPages");
      QListWidgetItem* nop = list->findItems("NOP", Qt::MatchContains).front();
      // Through the window system, which drops input to windows that the
      // modal dialog blocks.
      QVERIFY(QTest::qWaitForWindowExposed(help));
      list->scrollToItem(nop);
      const QPoint at = list->viewport()->mapTo(help, list->visualItemRect(nop).center());
      QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
      after_click = help->CurrentPage();
      dialog->reject();
    });
    const std::optional<QString> written = desktop->OpenInstruction(mnemonic, {}, window_.get());
    QCOMPARE(page, mnemonic);
    QVERIFY2(shown.startsWith(Caption(mnemonic)), qPrintable(shown.left(40)));
    QCOMPARE(after_click, QStringLiteral("NOP"));
    QCOMPARE(written, std::nullopt);  // the help wrote nothing
  }
};

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
