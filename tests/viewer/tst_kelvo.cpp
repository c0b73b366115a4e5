/*
 * Qt Test suite for a ViewerWindow that shows 100 bytes of a file at a time in two 10 by 10 grids
 * of read-only boxes, one decimal and one character, together with the free functions
 * TavrinFolderOf, ByteCharacter and ReadPage. MakeWindow replaces the window's file dialog and
 * message box with lambdas. The dialog returns next_choice_ and logs its start folder into
 * start_folders_, and the message box logs into messages_, so each test opens a file by setting
 * next_choice_ and triggering the Open action. Every test writes its files into the one
 * QTemporaryDir, which lasts the whole run, and init clears only the two logs before each slot.
 * Several tests wait on the window's reread timer to see outside edits or deletion, and they use
 * POSIX tools (mkfifo, sh, dd) and sparse files.
 */
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "byte_character.h"
#include "page_reader.h"
#include "start_folder.h"
#include "viewer_window.h"

namespace {

// The Base colour a lit cell's box takes; HighlightedCell needs an exact match with it.
const QColor kHighlight(255, 192, 192);

// Byte i holds i % 251, so a test can predict any cell from its offset alone; for example, offset
// 106 shows 106 and offset 256 shows 5.
QByteArray Pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i % 251);
  return bytes;
}

// A cell's background is read from its palette's Base role, which is where the window paints the
// highlight.
QColor Background(QLineEdit* box) { return box->palette().color(QPalette::Base); }

}  // namespace

class TestKelvo : public QObject {
  Q_OBJECT

 private:
  // Shared by every test and every data row, so names such as "folder" and "pipe" may already
  // exist when a slot runs.
  QTemporaryDir dir_;
  // Each text the window would have shown in a box, in order; tests count these to catch repeated
  // boxes.
  QStringList messages_;
  // What the dialog returns on its next call; an empty string acts as a cancelled dialog.
  QString next_choice_;
  QStringList start_folders_;  // where each open dialog started

  // Stops the whole run with qFatal instead of failing one test, because later checks would read a
  // file that was never written.
  QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      qFatal("cannot write %s", qPrintable(path));
    return path;
  }

  // A window whose dialog gives next_choice_ and whose boxes are recorded.
  std::unique_ptr<ViewerWindow> MakeWindow() {
    // The lambdas capture this, so they write into the fixture's fields for as long as the window
    // lives.
    auto window = std::make_unique<ViewerWindow>();
    window->choose_file = [this](const QString& start_folder) {
      start_folders_ << start_folder;
      return next_choice_;
    };
    window->show_message = [this](const QString& text) { messages_ << text; };
    // Shown because later checks depend on real widget geometry, visibility and mouse clicks.
    window->show();
    return window;
  }

  // Goes through the menu action, so the same path as a user's open is tested, including the
  // dialog's start folder.
  void Open(ViewerWindow& window, const QString& path) {
    next_choice_ = path;
    window.OpenAction()->trigger();
  }

  // The highlighted cell, 0 when none; fails when the two grids disagree or
  // more than one cell is lit.
  static int HighlightedCell(ViewerWindow& window) {
    // For example, only cell 13 lit gives 13; cells 13 and 57 both lit give -1, and -1 stays once
    // set; a cell lit in one grid only gives minus its number.
    int lit = 0;
    for (int k = 1; k <= 100; ++k) {
      const bool upper = Background(window.DecimalCell(k)) == kHighlight;
      const bool lower = Background(window.CharacterCell(k)) == kHighlight;
      if (upper != lower) return -k;
      if (upper) lit = lit ? -1 : k;
    }
    return lit;
  }

 private slots:
  // next_choice_ is left alone because every Open call sets it first.
  void init() {
    messages_.clear();
    start_folders_.clear();
  }

  // Text1 shows the whole path of the file; a path too long for it loses
  // its middle there, and its tip holds it whole.
  void showsTheWholePath() {
    // Relies on QTemporaryDir's path being short enough that the short path shows in full.
    auto window = MakeWindow();
    const QString shortPath = WriteFile("short.bin", "x");
    Open(*window, shortPath);
    QCOMPARE(window->PathBox()->text(), QDir::toNativeSeparators(shortPath));
    QCOMPARE(window->PathBox()->toolTip(), QDir::toNativeSeparators(shortPath));

    QString folder = dir_.path();
    for (const char* part : {"とても長いフォルダの名前その一", "a-rather-long-folder-name-number-two", "three"})
      folder += u'/' + QString::fromUtf8(part);
    QVERIFY(QDir().mkpath(folder));
    const QString longPath = folder + "/watched-bytes.dat";
    QFile file(longPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Open(*window, longPath);
    QCOMPARE(window->ShownPath(), longPath);
    QLineEdit* box = window->PathBox();
    QCOMPARE(box->toolTip(), QDir::toNativeSeparators(longPath));
    const QString shown = box->text();
    QVERIFY2(shown.contains(QChar(0x2026)), qPrintable(shown));
    // The head of the path survives elision: its first four native characters still lead the text.
    QVERIFY2(shown.startsWith(QDir::toNativeSeparators(dir_.path()).left(4)), qPrintable(shown));
    QVERIFY2(shown.endsWith("watched-bytes.dat"), qPrintable(shown));
    // The elided text fits inside the box, so the ellipsis is not simply clipped.
    QVERIFY(box->fontMetrics().horizontalAdvance(shown) < box->width());
  }

  // The open dialog starts in Tavrin's folder, then in the folder of the
  // file shown.
  void openDialogStartsInTavrinsFolder() {
    auto window = MakeWindow();
    // Here, as for Tavrin in the build tree, the programs' own folder.
    QCOMPARE(window->tavrin_folder, QCoreApplication::applicationDirPath());
    // Pointed at the temporary folder so the expected start folders are known.
    window->tavrin_folder = dir_.path();
    next_choice_.clear();  // cancelled
    window->OpenAction()->trigger();
    QVERIFY(QDir().mkpath(dir_.filePath("elsewhere")));
    Open(*window, WriteFile("elsewhere/file.bin", "x"));
    Open(*window, QString());
    // The cancelled trigger and the open of file.bin both start in tavrin_folder because no file
    // was shown yet; the third call starts in the folder of the file shown.
    QCOMPARE(start_folders_, (QStringList{dir_.path(), dir_.path(), dir_.filePath("elsewhere")}));
  }

  // Kelvo finds Tavrin's folder by the layout Tavrin uses.
  void findsTavrinsFolder() {
    // Each case builds its own tree under a fresh root so the real home folder is never touched,
    // except for the empty-documents case, which is expected to give QDir::homePath().
    QTemporaryDir root;
    const auto make = [&](const QString& path) { QVERIFY(QDir(root.path()).mkpath(path)); };
    make("portable");
    make("usr/bin");
    make("usr/share/tavrin");
    make("home/docs/Tavrin");
    make("home/fresh");
    const auto at = [&](const QString& path) { return root.filePath(path); };
    QCOMPARE(TavrinFolderOf(at("portable"), at("home/docs")), at("portable"));
    // From usr/bin, with a Tavrin folder present under the documents folder, that folder is the
    // answer.
    QCOMPARE(TavrinFolderOf(at("usr/bin"), at("home/docs")), at("home/docs/Tavrin"));
    // Tavrin has not made its folder yet: the documents folder, and nothing made.
    QCOMPARE(TavrinFolderOf(at("usr/bin"), at("home/fresh")), at("home/fresh"));
    QVERIFY(!QFileInfo::exists(at("home/fresh/Tavrin")));
    QCOMPARE(TavrinFolderOf(at("usr/bin"), QString()), QDir::homePath());
  }

  void byteCharacter_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("shown");
    // Every byte that has no character of its own shows this same placeholder.
    const QString dot = ByteCharacterPlaceholder;
    QTest::newRow("letter") << 0x41 << "A";
    QTest::newRow("space") << 0x20 << " ";
    QTest::newRow("backslash") << 0x5C << "\\";
    QTest::newRow("half-width katakana first") << 0xA1 << "｡";
    QTest::newRow("half-width katakana a") << 0xB1 << "ｱ";
    QTest::newRow("half-width katakana last") << 0xDF << "ﾟ";
    QTest::newRow("nul") << 0x00 << dot;
    QTest::newRow("line feed") << 0x0A << dot;
    QTest::newRow("delete") << 0x7F << dot;
    QTest::newRow("no character 0x80") << 0x80 << dot;
    QTest::newRow("no character 0xA0") << 0xA0 << dot;
    QTest::newRow("lead byte 0x81") << 0x81 << dot;
    QTest::newRow("lead byte 0x9F") << 0x9F << dot;
    QTest::newRow("lead byte 0xE0") << 0xE0 << dot;
    QTest::newRow("lead byte 0xFC") << 0xFC << dot;
    QTest::newRow("no character 0xFD") << 0xFD << dot;
    QTest::newRow("no character 0xFF") << 0xFF << dot;
  }
  void byteCharacter() {
    QFETCH(int, byte);
    QFETCH(QString, shown);
    // The column is int, so the cast passes the byte as the unsigned value ByteCharacter takes.
    QCOMPARE(ByteCharacter(static_cast<unsigned char>(byte)), shown);
  }

  void windowStartsEmptyWithItsLayout() {
    auto window = MakeWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kelvo"));
    QCOMPARE(QFontInfo(window->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(window->font().pointSize(), 9);
    QCOMPARE(window->ColumnHeading(1)->text(), QStringLiteral("+01"));
    QCOMPARE(window->ColumnHeading(10)->text(), QStringLiteral("+10"));
    QCOMPARE(window->DecimalRowHeading(1)->text(), QStringLiteral("00000"));
    QCOMPARE(window->CharacterRowHeading(10)->text(), QStringLiteral("00090"));
    // Cell k sits in row (k-1) div 10 and column (k-1) mod 10.
    QCOMPARE(window->DecimalCell(1)->geometry(), QRect(64, 48, 25, 18));
    QCOMPARE(window->DecimalCell(13)->geometry(), QRect(64 + 24 * 2, 48 + 16, 25, 18));
    // The character grid starts at y 216; cell 100 is row 9, column 9, so it sits at (280, 360).
    QCOMPARE(window->CharacterCell(100)->geometry(), QRect(64 + 24 * 9, 216 + 16 * 9, 25, 18));
    QCOMPARE(window->CharacterRowHeading(2)->y(), 216 + 16);
    QVERIFY(!window->PageScrollBar()->isEnabled());
    QVERIFY(!window->RereadTimer()->isActive());
    QCOMPARE(HighlightedCell(*window), 0);
    for (int k = 1; k <= 100; ++k)
      QVERIFY(window->DecimalCell(k)->text().isEmpty() && window->CharacterCell(k)->text().isEmpty());
    QVERIFY(window->DecimalCell(1)->isReadOnly() && window->CharacterCell(1)->isReadOnly() &&
            window->PathBox()->isReadOnly());
  }

  void smallFileFillsItsCells() {
    auto window = MakeWindow();
    // The length is given because the data holds a NUL, which would end a plain C string.
    const QString path = WriteFile("five.bin", QByteArray("A\x00\xB1\x82\xFF", 5));
    Open(*window, path);
    QVERIFY(messages_.isEmpty());
    // The path box shows the absolute path; on Unix the native separators match it.
    QCOMPARE(window->PathBox()->text(), QFileInfo(path).absoluteFilePath());
    const QStringList numbers{"65", "0", "177", "130", "255"};
    const QStringList characters{"A", ByteCharacterPlaceholder, "ｱ", ByteCharacterPlaceholder,
                                 ByteCharacterPlaceholder};
    for (int k = 1; k <= 5; ++k) {
      QCOMPARE(window->DecimalCell(k)->text(), numbers[k - 1]);
      QCOMPARE(window->CharacterCell(k)->text(), characters[k - 1]);
    }
    for (int k = 6; k <= 100; ++k)
      QVERIFY(window->DecimalCell(k)->text().isEmpty() && window->CharacterCell(k)->text().isEmpty());
    QVERIFY(window->PageScrollBar()->isEnabled());
    QVERIFY(window->RereadTimer()->isActive());
  }

  void scrollStepsMoveThePage() {
    auto window = MakeWindow();
    // 30005 bytes, so the page ends are not a whole number of pages.
    const QByteArray bytes = Pattern(30005);
    Open(*window, WriteFile("steps.bin", bytes));
    QScrollBar* bar = window->PageScrollBar();
    // The first byte shown is the one at offset value * 10.
    auto firstShown = [&] { return window->DecimalCell(1)->text().toInt(); };

    // Four pixels above the bottom hits the down arrow, a single step of one row.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));  // down arrow
    QCOMPARE(bar->value(), 1);
    QCOMPARE(firstShown(), int(uchar(bytes[10])));
    QCOMPARE(window->DecimalRowHeading(1)->text(), QStringLiteral("00010"));
    QCOMPARE(window->CharacterRowHeading(10)->text(), QStringLiteral("00100"));

    // Forty pixels above the bottom hits the track, a page step: value goes from 1 to 11, so
    // offset 110 comes first.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 40));  // track
    QCOMPARE(bar->value(), 11);
    QCOMPARE(firstShown(), int(uchar(bytes[110])));
    QCOMPARE(window->DecimalRowHeading(1)->text(), QStringLiteral("00110"));

    bar->setValue(bar->maximum());
    // The maximum 2990 puts offsets 29900 to 29999 on the last page, so the last five bytes never
    // appear.
    QCOMPARE(bar->value(), 2990);
    QCOMPARE(window->DecimalRowHeading(1)->text(), QStringLiteral("29900"));
    QCOMPARE(window->CharacterRowHeading(10)->text(), QStringLiteral("29990"));
    // The last page ends with byte 30 000; the five after it are never shown.
    QCOMPARE(window->DecimalCell(100)->text().toInt(), int(uchar(bytes[29999])));
    QCOMPARE(window->DecimalCell(1)->text().toInt(), int(uchar(bytes[29900])));
  }

  void shortFileEmptiesCellsPastItsEnd() {
    auto window = MakeWindow();
    Open(*window, WriteFile("short.bin", Pattern(125)));
    window->PageScrollBar()->setValue(2);
    for (int k = 1; k <= 100; ++k) {
      // Cell k shows offset 20 + k - 1 and holds text only when that offset is below 125.
      const bool inside = 20 + k <= 125;
      QCOMPARE(window->DecimalCell(k)->text().isEmpty(), !inside);
      QCOMPARE(window->CharacterCell(k)->text().isEmpty(), !inside);
    }
  }

  void highlightFollowsClicksAndSurvivesScrolling() {
    auto window = MakeWindow();
    Open(*window, WriteFile("lit.bin", Pattern(400)));
    QTest::mouseClick(window->DecimalCell(13), Qt::LeftButton);
    QCOMPARE(HighlightedCell(*window), 13);
    // An unlit box has the window's Button colour, so lighting one cell changes no other cell.
    QCOMPARE(Background(window->DecimalCell(12)), window->palette().color(QPalette::Button));
    QTest::mouseClick(window->CharacterCell(57), Qt::LeftButton);
    QCOMPARE(HighlightedCell(*window), 57);
    window->PageScrollBar()->setValue(5);
    QCOMPARE(HighlightedCell(*window), 57);
    // The highlight stays on the cell position, not the byte: at page 5, cell 57 shows offset 106,
    // and Pattern puts 106 there.
    QCOMPARE(window->DecimalCell(57)->text().toInt(), 50 + 56);
    // Opening a file takes the highlight away.
    Open(*window, WriteFile("other.bin", Pattern(10)));
    QCOMPARE(HighlightedCell(*window), 0);
    // The page value stays at 5 even though the new 10-byte file has only one row.
    QCOMPARE(window->PageScrollBar()->value(), 5);  // another file keeps the page position
  }

  void cancelledDialogChangesNothing() {
    auto window = MakeWindow();
    Open(*window, QString());
    QVERIFY(!window->PageScrollBar()->isEnabled());
    QVERIFY(!window->RereadTimer()->isActive());

    const QString path = WriteFile("kept.bin", Pattern(300));
    Open(*window, path);
    window->PageScrollBar()->setValue(3);
    QTest::mouseClick(window->DecimalCell(4), Qt::LeftButton);
    Open(*window, QString());
    QCOMPARE(window->PathBox()->text(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(window->PageScrollBar()->value(), 3);
    // At page 3 the first offset is 30, which Pattern fills with 30.
    QCOMPARE(window->DecimalCell(1)->text(), QStringLiteral("30"));
    QCOMPARE(HighlightedCell(*window), 4);
    QVERIFY(window->RereadTimer()->isActive());
    QVERIFY(messages_.isEmpty());
  }

  void unreadableFileIsReportedAndChangesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("missing") << "missing.bin";
    QTest::newRow("no permission") << "locked.bin";
  }
  void unreadableFileIsReportedAndChangesNothing() {
    QFETCH(QString, name);
    // Both entries are made for every row; mkdir on an existing folder just returns false, and the
    // fifo is only made once.
    QDir(dir_.path()).mkdir("folder");
    if (!QFileInfo::exists(dir_.filePath("pipe"))) QVERIFY(QProcess::execute("mkfifo", {dir_.filePath("pipe")}) == 0);
    if (name == "locked.bin") {
      WriteFile(name, "secret");
      QFile::setPermissions(dir_.filePath(name), {});
      // A user that can still open the file, such as root, cannot test this row.
      if (QFile(dir_.filePath(name)).open(QIODevice::ReadOnly)) QSKIP("this user reads files without permission");
    }
    auto window = MakeWindow();
    const QString kept = WriteFile("good.bin", "AB");
    Open(*window, kept);
    // One message is expected, and the earlier file's path, cells and timer stay as they were.
    Open(*window, dir_.filePath(name));
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains(QStringLiteral("ファイルを開けません")));
    QCOMPARE(window->PathBox()->text(), QFileInfo(kept).absoluteFilePath());
    QCOMPARE(window->DecimalCell(1)->text(), QStringLiteral("65"));
    QCOMPARE(window->DecimalCell(2)->text(), QStringLiteral("66"));
    QVERIFY(window->RereadTimer()->isActive());
  }

  void changeByAnotherProgramAppearsWithinASecond() {
    auto window = MakeWindow();
    const QString path = WriteFile("watched.bin", "ABCDE");
    Open(*window, path);
    QCOMPARE(window->CharacterCell(3)->text(), QStringLiteral("C"));
    QProcess writer;
    // dd writes one byte at offset 2 without truncating; sh -c takes the path as $0, so no quoting
    // is built by hand.
    writer.start("sh", {"-c", "printf Z | dd of=\"$0\" bs=1 seek=2 conv=notrunc status=none", path});
    QVERIFY(writer.waitForFinished() && writer.exitCode() == 0);
    // The reread timer is given up to 2500 ms to pick up the edit; 'Z' shows as 90 in the decimal
    // grid.
    QTRY_COMPARE_WITH_TIMEOUT(window->CharacterCell(3)->text(), QStringLiteral("Z"), 2500);
    QCOMPARE(window->DecimalCell(3)->text(), QStringLiteral("90"));
  }

  void deletedFileEndsTheProgramWithOneMessage() {
    auto window = MakeWindow();
    const QString path = WriteFile("doomed.bin", "x");
    Open(*window, path);
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 2500);
    QCOMPARE(messages_, QStringList{QStringLiteral("ファイルが見つかりません\n終了します")});
    // Waits past at least one more tick, so a second box from another tick would show up here.
    QTest::qWait(1200);  // no further tick may stack a second box
    QCOMPARE(messages_.size(), 1);
  }

  void watchWaitsWhileTheDialogIsOpen() {
    auto window = MakeWindow();
    const QString path = WriteFile("vanishing.bin", "x");
    Open(*window, path);
    // The file goes while the user is still choosing: the box must not pop
    // up over the dialog nor end the program from inside it.
    window->choose_file = [&](const QString&) {
      // The file is deleted and the event loop spun while the dialog is still open, so any timer
      // ticks fire inside the dialog.
      QFile::remove(path);
      QTest::qWait(1500);
      return QString();
    };
    window->OpenAction()->trigger();
    QVERIFY(messages_.isEmpty());
    QVERIFY(window->isVisible());
    // After the dialog returns, the watch must still find the file gone and close the window with
    // exactly one message.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 2500);  // after cancelling, the watch goes on
    QCOMPARE(messages_.size(), 1);
  }

  void exitClosesTheWindow() {
    auto window = MakeWindow();
    window->ExitAction()->trigger();
    QVERIFY(!window->isVisible());
  }

  void pageReadTouchesOnlyItsBytes() {
    // A sparse file far larger than memory: reading all of it would fail.
    const QString path = dir_.filePath("huge.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Makes the file 2^40 bytes long without writing data; file systems that cannot do this skip
    // the test.
    if (!file.resize(qint64(1) << 40)) QSKIP("no sparse files here");
    file.close();
    QElapsedTimer clock;
    clock.start();
    // Asking for the page at 2990 must return exactly 100 bytes within a second, which is only
    // possible if the read seeks rather than loading the whole file.
    const std::optional<QByteArray> page = ReadPage(path, 2990);
    QVERIFY(page.has_value());
    QCOMPARE(page->size(), 100);
    QVERIFY(clock.elapsed() < 1000);
    QFile::remove(path);
  }
};

// QTEST_MAIN makes a QApplication, which the window tests need, and runs every private slot in
// order.
QTEST_MAIN(TestKelvo)
#include "tst_kelvo.moc"
