#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include "byte_character.h"
#include "form1.h"
#include "page_reader.h"

namespace {

const QColor kHighlight(255, 192, 192);

QByteArray Pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i % 251);
  return bytes;
}

QColor Background(QLineEdit *box) { return box->palette().color(QPalette::Base); }

}  // namespace

class TestKelvo : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  QStringList messages_;
  QString next_choice_;

  QString WriteFile(const QString &name, const QByteArray &bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
  }

  // A window whose dialog gives next_choice_ and whose boxes are recorded.
  std::unique_ptr<Form1> MakeForm() {
    auto form = std::make_unique<Form1>();
    form->CommonDialog1 = [this] { return next_choice_; };
    form->ShowMessage = [this](const QString &text) { messages_ << text; };
    form->show();
    return form;
  }

  void Open(Form1 &form, const QString &path) {
    next_choice_ = path;
    form.L2_Open()->trigger();
  }

  // The highlighted cell, 0 when none; fails when the two grids disagree or
  // more than one cell is lit.
  static int HighlightedCell(Form1 &form) {
    int lit = 0;
    for (int k = 1; k <= 100; ++k) {
      const bool upper = Background(form.Text2(k)) == kHighlight;
      const bool lower = Background(form.Text3(k)) == kHighlight;
      if (upper != lower) return -k;
      if (upper) lit = lit ? -1 : k;
    }
    return lit;
  }

 private slots:
  void init() { messages_.clear(); }

  void byteCharacter_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<QString>("shown");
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
    QCOMPARE(ByteCharacter(static_cast<unsigned char>(byte)), shown);
  }

  void windowStartsEmptyWithItsLayout() {
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Kelvo"));
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(form->font().pointSize(), 9);
    QCOMPARE(form->Label1(1)->text(), QStringLiteral("+01"));
    QCOMPARE(form->Label1(10)->text(), QStringLiteral("+10"));
    QCOMPARE(form->Label2(1)->text(), QStringLiteral("00000"));
    QCOMPARE(form->Label3(10)->text(), QStringLiteral("00090"));
    // Cell k sits in row (k-1) div 10 and column (k-1) mod 10.
    QCOMPARE(form->Text2(1)->geometry(), QRect(64, 48, 25, 18));
    QCOMPARE(form->Text2(13)->geometry(), QRect(64 + 24 * 2, 48 + 16, 25, 18));
    QCOMPARE(form->Text3(100)->geometry(), QRect(64 + 24 * 9, 216 + 16 * 9, 25, 18));
    QCOMPARE(form->Label3(2)->y(), 216 + 16);
    QVERIFY(!form->VScroll1()->isEnabled());
    QVERIFY(!form->Timer1()->isActive());
    QCOMPARE(HighlightedCell(*form), 0);
    for (int k = 1; k <= 100; ++k) QVERIFY(form->Text2(k)->text().isEmpty() && form->Text3(k)->text().isEmpty());
    QVERIFY(form->Text2(1)->isReadOnly() && form->Text3(1)->isReadOnly() && form->Text1()->isReadOnly());
  }

  void smallFileFillsItsCells() {
    auto form = MakeForm();
    const QString path = WriteFile("five.bin", QByteArray("A\x00\xB1\x82\xFF", 5));
    Open(*form, path);
    QVERIFY(messages_.isEmpty());
    QCOMPARE(form->Text1()->text(), QFileInfo(path).absoluteFilePath());
    const QStringList numbers{"65", "0", "177", "130", "255"};
    const QStringList characters{"A", ByteCharacterPlaceholder, "ｱ", ByteCharacterPlaceholder, ByteCharacterPlaceholder};
    for (int k = 1; k <= 5; ++k) {
      QCOMPARE(form->Text2(k)->text(), numbers[k - 1]);
      QCOMPARE(form->Text3(k)->text(), characters[k - 1]);
    }
    for (int k = 6; k <= 100; ++k) QVERIFY(form->Text2(k)->text().isEmpty() && form->Text3(k)->text().isEmpty());
    QVERIFY(form->VScroll1()->isEnabled());
    QVERIFY(form->Timer1()->isActive());
  }

  void scrollStepsMoveThePage() {
    auto form = MakeForm();
    const QByteArray bytes = Pattern(30005);
    Open(*form, WriteFile("steps.bin", bytes));
    QScrollBar *bar = form->VScroll1();
    // The first byte shown is the one at offset value * 10.
    auto firstShown = [&] { return form->Text2(1)->text().toInt(); };

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 4));  // down arrow
    QCOMPARE(bar->value(), 1);
    QCOMPARE(firstShown(), int(uchar(bytes[10])));
    QCOMPARE(form->Label2(1)->text(), QStringLiteral("00010"));
    QCOMPARE(form->Label3(10)->text(), QStringLiteral("00100"));

    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 40));  // track
    QCOMPARE(bar->value(), 11);
    QCOMPARE(firstShown(), int(uchar(bytes[110])));
    QCOMPARE(form->Label2(1)->text(), QStringLiteral("00110"));

    bar->setValue(bar->maximum());
    QCOMPARE(bar->value(), 2990);
    QCOMPARE(form->Label2(1)->text(), QStringLiteral("29900"));
    QCOMPARE(form->Label3(10)->text(), QStringLiteral("29990"));
    // The last page ends with byte 30 000; the five after it are never shown.
    QCOMPARE(form->Text2(100)->text().toInt(), int(uchar(bytes[29999])));
    QCOMPARE(form->Text2(1)->text().toInt(), int(uchar(bytes[29900])));
  }

  void shortFileEmptiesCellsPastItsEnd() {
    auto form = MakeForm();
    Open(*form, WriteFile("short.bin", Pattern(125)));
    form->VScroll1()->setValue(2);
    for (int k = 1; k <= 100; ++k) {
      const bool inside = 20 + k <= 125;
      QCOMPARE(form->Text2(k)->text().isEmpty(), !inside);
      QCOMPARE(form->Text3(k)->text().isEmpty(), !inside);
    }
  }

  void highlightFollowsClicksAndSurvivesScrolling() {
    auto form = MakeForm();
    Open(*form, WriteFile("lit.bin", Pattern(400)));
    QTest::mouseClick(form->Text2(13), Qt::LeftButton);
    QCOMPARE(HighlightedCell(*form), 13);
    QCOMPARE(Background(form->Text2(12)), form->palette().color(QPalette::Button));
    QTest::mouseClick(form->Text3(57), Qt::LeftButton);
    QCOMPARE(HighlightedCell(*form), 57);
    form->VScroll1()->setValue(5);
    QCOMPARE(HighlightedCell(*form), 57);
    QCOMPARE(form->Text2(57)->text().toInt(), 50 + 56);
    // Opening a file takes the highlight away.
    Open(*form, WriteFile("other.bin", Pattern(10)));
    QCOMPARE(HighlightedCell(*form), 0);
    QCOMPARE(form->VScroll1()->value(), 5);  // another file keeps the page position
  }

  void cancelledDialogChangesNothing() {
    auto form = MakeForm();
    Open(*form, QString());
    QVERIFY(!form->VScroll1()->isEnabled());
    QVERIFY(!form->Timer1()->isActive());

    const QString path = WriteFile("kept.bin", Pattern(300));
    Open(*form, path);
    form->VScroll1()->setValue(3);
    QTest::mouseClick(form->Text2(4), Qt::LeftButton);
    Open(*form, QString());
    QCOMPARE(form->Text1()->text(), QFileInfo(path).absoluteFilePath());
    QCOMPARE(form->VScroll1()->value(), 3);
    QCOMPARE(form->Text2(1)->text(), QStringLiteral("30"));
    QCOMPARE(HighlightedCell(*form), 4);
    QVERIFY(form->Timer1()->isActive());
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
    QDir(dir_.path()).mkdir("folder");
    if (!QFileInfo::exists(dir_.filePath("pipe")))
      QVERIFY(QProcess::execute("mkfifo", {dir_.filePath("pipe")}) == 0);
    if (name == "locked.bin") {
      WriteFile(name, "secret");
      QFile::setPermissions(dir_.filePath(name), {});
      if (QFile(dir_.filePath(name)).open(QIODevice::ReadOnly)) QSKIP("this user reads files without permission");
    }
    auto form = MakeForm();
    const QString kept = WriteFile("good.bin", "AB");
    Open(*form, kept);
    Open(*form, dir_.filePath(name));
    QCOMPARE(messages_.size(), 1);
    QVERIFY(messages_[0].contains(QStringLiteral("ファイルを開けません")));
    QCOMPARE(form->Text1()->text(), QFileInfo(kept).absoluteFilePath());
    QCOMPARE(form->Text2(1)->text(), QStringLiteral("65"));
    QCOMPARE(form->Text2(2)->text(), QStringLiteral("66"));
    QVERIFY(form->Timer1()->isActive());
  }

  void changeByAnotherProgramAppearsWithinASecond() {
    auto form = MakeForm();
    const QString path = WriteFile("watched.bin", "ABCDE");
    Open(*form, path);
    QCOMPARE(form->Text3(3)->text(), QStringLiteral("C"));
    QProcess writer;
    writer.start("sh", {"-c", "printf Z | dd of=\"$0\" bs=1 seek=2 conv=notrunc status=none", path});
    QVERIFY(writer.waitForFinished() && writer.exitCode() == 0);
    QTRY_COMPARE_WITH_TIMEOUT(form->Text3(3)->text(), QStringLiteral("Z"), 2500);
    QCOMPARE(form->Text2(3)->text(), QStringLiteral("90"));
  }

  void deletedFileEndsTheProgramWithOneMessage() {
    auto form = MakeForm();
    const QString path = WriteFile("doomed.bin", "x");
    Open(*form, path);
    QVERIFY(QFile::remove(path));
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 2500);
    QCOMPARE(messages_, QStringList{QStringLiteral("ファイルが見つかりません\n終了します")});
    QTest::qWait(1200);  // no further tick may stack a second box
    QCOMPARE(messages_.size(), 1);
  }

  void watchWaitsWhileTheDialogIsOpen() {
    auto form = MakeForm();
    const QString path = WriteFile("vanishing.bin", "x");
    Open(*form, path);
    // The file goes while the user is still choosing: the box must not pop
    // up over the dialog nor end the program from inside it.
    form->CommonDialog1 = [&] {
      QFile::remove(path);
      QTest::qWait(1500);
      return QString();
    };
    form->L2_Open()->trigger();
    QVERIFY(messages_.isEmpty());
    QVERIFY(form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 2500);  // after cancelling, the watch goes on
    QCOMPARE(messages_.size(), 1);
  }

  void exitClosesTheWindow() {
    auto form = MakeForm();
    form->L2_Exit()->trigger();
    QVERIFY(!form->isVisible());
  }

  void pageReadTouchesOnlyItsBytes() {
    // A sparse file far larger than memory: reading all of it would fail.
    const QString path = dir_.filePath("huge.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (!file.resize(qint64(1) << 40)) QSKIP("no sparse files here");
    file.close();
    QElapsedTimer clock;
    clock.start();
    const std::optional<QByteArray> page = ReadPage(path, 2990);
    QVERIFY(page.has_value());
    QCOMPARE(page->size(), 100);
    QVERIFY(clock.elapsed() < 1000);
    QFile::remove(path);
  }
};

QTEST_MAIN(TestKelvo)
#include "tst_kelvo.moc"
