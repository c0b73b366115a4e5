// The painter window driven as a user drives it: strokes with the mouse,
// undo, selection, paste, saving, the mask, the save question on close, and
// the 作成 / 編集 button of the PUT dialog.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

#include "dialogs/dialog_table.h"
#include "dialogs/feedback.h"
#include "dialogs/instruction_dialog.h"
#include "interpreter/harness.h"
#include "interpreter/screen.h"
#include "makers/paint_ops.h"
#include "makers/painter_ui.h"
#include "makers/painter_window.h"

namespace {

// Answers the painter's questions as a test script says.
class ScriptedPainterUi : public PainterUi {
 public:
  QString open_path, save_path;
  std::optional<QSize> size = QSize(16, 8);
  std::optional<QColor> colour;
  PainterSaveAnswer answer = PainterSaveAnswer::kCancel;
  QStringList messages;
  int save_questions = 0;

  QString OpenFileName(QWidget*, const QString&) override { return open_path; }
  QString SaveFileName(QWidget*, const QString&) override { return save_path; }
  std::optional<QSize> AskSize(QWidget*, const QString&, QSize) override { return size; }
  std::optional<QColor> AskColour(QWidget*, const QColor&) override { return colour; }
  PainterSaveAnswer AskToSave(QWidget*) override {
    ++save_questions;
    return answer;
  }
  void Message(QWidget*, const QString& text) override { messages << text; }
};

class QuietFeedback : public dialogs::Feedback {
 public:
  void Beep() override {}
  void ShowMessage(QWidget*, const QString&) override {}
};

constexpr QRgb kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;

}  // namespace

class PainterTest : public QObject {
  Q_OBJECT

  // The middle of a pixel on the canvas.
  static QPoint At(PainterCanvas* canvas, int x, int y) {
    return QPoint(x * canvas->zoom() + canvas->zoom() / 2, y * canvas->zoom() + canvas->zoom() / 2);
  }
  static void Drag(PainterCanvas* canvas, const std::vector<QPoint>& pixels, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(canvas, button, {}, At(canvas, pixels.front().x(), pixels.front().y()));
    for (size_t i = 1; i < pixels.size(); ++i) QTest::mouseMove(canvas, At(canvas, pixels[i].x(), pixels[i].y()));
    QTest::mouseRelease(canvas, button, {}, At(canvas, pixels.back().x(), pixels.back().y()));
  }
  static int CountOf(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  }

 private slots:
  void StrokesAndShapesAreOneUndoStepEach() {
    ScriptedPainterUi ui;
    PainterWindow window(QDir::tempPath(), ui);
    window.StartNew({16, 12});
    window.show();
    PainterCanvas* canvas = window.canvas();
    const QRgb red = paint::CodeColour(2);
    canvas->SetForeColour(red);

    // A pencil stroke through several moves is one step.
    Drag(canvas, {{1, 1}, {3, 1}, {5, 1}, {5, 3}});
    QCOMPARE(window.undoStack().count(), 1);
    QCOMPARE(CountOf(canvas->Picture(), red), 7);
    QVERIFY(window.IsModified());
    QVERIFY(window.isWindowModified());

    // A rectangle dragged out and back: only the last shape stays.
    canvas->SetTool(PaintTool::kRectangle);
    Drag(canvas, {{8, 4}, {14, 10}, {10, 6}});
    QCOMPARE(window.undoStack().count(), 2);
    QImage expected = paint::NewPicture({16, 12}, kBlack);
    paint::DrawLine(expected, {1, 1}, {5, 1}, red);
    paint::DrawLine(expected, {5, 1}, {5, 3}, red);
    paint::DrawRectangle(expected, {8, 4}, {10, 6}, red, false);
    QCOMPARE(canvas->Picture(), expected);
    // Undo takes the rectangle alone away; redo brings it back.
    window.Undo();
    QCOMPARE(CountOf(canvas->Picture(), red), 7);
    window.Redo();
    QCOMPARE(canvas->Picture(), expected);

    // The right button paints in the background colour; the fill is one step.
    canvas->SetTool(PaintTool::kFill);
    canvas->SetBackColour(kWhite);
    QTest::mouseClick(canvas, Qt::RightButton, {}, At(canvas, 0, 11));
    QCOMPARE(window.undoStack().count(), 3);
    QCOMPARE(canvas->Picture().pixel(15, 11), kWhite);
    QCOMPARE(canvas->Picture().pixel(9, 5), kBlack);  // inside the rectangle
    // The eyedropper takes a colour and changes nothing.
    canvas->SetTool(PaintTool::kEyedropper);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, At(canvas, 9, 5));
    QCOMPARE(canvas->foreColour(), kBlack);
    QCOMPARE(window.undoStack().count(), 3);
    // Turning the picture is one step too, and changes its size.
    window.TurnPicture(paint::Turn::kRotateRight);
    QCOMPARE(canvas->PictureSize(), QSize(12, 16));
    window.Undo();
    QCOMPARE(canvas->PictureSize(), QSize(16, 12));
    QCOMPARE(canvas->Picture().pixel(15, 11), kWhite);
  }

  void SelectionMovesAndPasteFloatsUntilPutDown() {
    ScriptedPainterUi ui;
    PainterWindow window(QDir::tempPath(), ui);
    window.StartNew({10, 10});
    window.show();
    PainterCanvas* canvas = window.canvas();
    const QRgb green = paint::CodeColour(4);
    QImage picture = paint::NewPicture({10, 10}, kBlack);
    picture.setPixel(1, 1, green);
    picture.setPixel(2, 2, green);
    canvas->Load(picture);
    canvas->SetBackColour(kWhite);
    canvas->SetTool(PaintTool::kSelect);
    Drag(canvas, {{1, 1}, {2, 2}});
    QCOMPARE(canvas->Selection(), QRect(1, 1, 2, 2));
    QCOMPARE(window.undoStack().count(), 0);
    // Dragging inside lifts the pixels and leaves the background colour.
    Drag(canvas, {{1, 1}, {4, 3}, {6, 5}});
    QCOMPARE(canvas->Selection(), QRect(6, 5, 2, 2));
    QTest::keyClick(canvas, Qt::Key_Return);
    QImage moved = canvas->Picture();
    QCOMPARE(moved.pixel(6, 5), green);
    QCOMPARE(moved.pixel(7, 6), green);
    QCOMPARE(moved.pixel(1, 1), kWhite);
    QCOMPARE(moved.pixel(2, 1), kWhite);
    QCOMPARE(window.undoStack().count(), 1);
    window.Undo();
    QCOMPARE(canvas->Picture(), picture);

    // Copy puts the selection on the system clipboard; a paste floats at the
    // view's corner and lands where it is dropped.
    canvas->SetTool(PaintTool::kSelect);
    Drag(canvas, {{1, 1}, {2, 2}});
    window.Copy();
    QCOMPARE(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), picture.copy(1, 1, 2, 2));
    QImage outside = paint::NewPicture({3, 1}, paint::CodeColour(6));
    QApplication::clipboard()->setImage(outside);
    window.Paste();
    QCOMPARE(canvas->Selection(), QRect(0, 0, 3, 1));
    Drag(canvas, {{0, 0}, {5, 8}});
    window.Undo();  // puts the pasted pixels down first, then takes them away
    QCOMPARE(canvas->Picture(), picture);
    window.Redo();
    QCOMPARE(canvas->Picture().pixel(5, 8), paint::CodeColour(6));
    QCOMPARE(canvas->Picture().pixel(7, 8), paint::CodeColour(6));
    QCOMPARE(CountOf(canvas->Picture(), paint::CodeColour(6)), 3);
    // Escape drops a paste.
    window.Paste();
    QTest::keyClick(canvas, Qt::Key_Escape);
    QCOMPARE(CountOf(canvas->Picture(), paint::CodeColour(6)), 3);
    QApplication::clipboard()->clear();
    window.Paste();
    QCOMPARE(ui.messages.value(0), QStringLiteral("クリップボードに画像がありません"));
  }

  void SavedPictureIsWhatPutDraws() {
    QTemporaryDir dir;
    ScriptedPainterUi ui;
    PainterWindow window(dir.path(), ui);
    window.StartNew({37, 21});  // rows of 111 bytes are padded in the file
    window.show();
    PainterCanvas* canvas = window.canvas();
    QImage picture = paint::NewPicture({37, 21}, qRgb(0x12, 0x34, 0x56));
    for (int code = 0; code < paint::kCodeColours; ++code)
      paint::DrawLine(picture, {code, 0}, {36, 20 - code}, paint::CodeColour(code));
    paint::DrawEllipse(picture, {3, 3}, {30, 18}, qRgb(200, 100, 1), true);
    canvas->Load(picture);
    canvas->SetTool(PaintTool::kPencil);
    Drag(canvas, {{0, 20}, {36, 0}});
    picture = canvas->Picture();

    ui.save_path = dir.filePath("hero");  // the suffix comes by itself
    QVERIFY(window.Save());
    QVERIFY(!window.IsModified());
    QCOMPARE(window.path(), dir.filePath("hero.bmp"));
    QCOMPARE(window.savedName(), QStringLiteral("hero.bmp"));
    // The write left nothing beside the picture.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"hero.bmp"});
    QFile file(dir.filePath("hero.bmp"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(24));

    // PUT draws it pixel for pixel.
    Harness h;
    Screen screen;
    h.screen = &screen;
    h.folder = dir.path();
    RunContext run = h.MakeRun();
    screen.drawing.fill(Qt::white);
    QVERIFY(h.Exec(TaskText("PUT", {{"X", "100"}, {"Y", "50"}, {"S1", "hero.bmp"}, {"S2", "COPY"}}), run));
    QCOMPARE(screen.drawing.copy(100, 50, 37, 21), picture);
    QCOMPARE(screen.drawing.pixel(137, 50), kWhite);

    // The picture opens again as it was saved.
    PainterWindow again(dir.path(), ui);
    QVERIFY(again.OpenPath(dir.filePath("hero.bmp")));
    QCOMPARE(again.canvas()->Picture(), picture);
    QVERIFY(!again.IsModified());
  }

  void MaskMakesTheSpriteSeeThroughWithAndThenOr() {
    QTemporaryDir dir;
    ScriptedPainterUi ui;
    PainterWindow window(dir.path(), ui);
    QImage sprite = paint::NewPicture({12, 10}, kWhite);
    paint::DrawEllipse(sprite, {2, 2}, {9, 7}, paint::CodeColour(2), true);
    sprite.setPixel(5, 5, kBlack);  // an eye: black inside the sprite stays black
    window.canvas()->Load(sprite);
    window.canvas()->SetBackColour(kWhite);
    ui.save_path = dir.filePath("ballmask.bmp");
    window.MakeMask();
    QCOMPARE(ui.messages.size(), 1);
    QVERIFY(ui.messages[0].contains("ballmask.bmp"));
    // The sprite's white background became black, as one undo step.
    const QImage for_or = window.canvas()->Picture();
    QCOMPARE(for_or, paint::SpriteForMask(sprite, kWhite));
    QCOMPARE(window.undoStack().count(), 1);
    ui.save_path = dir.filePath("ball.bmp");
    QVERIFY(window.Save());

    // On a busy screen, mask AND then sprite OR shows the sprite and,
    // around it, the screen.
    Harness h;
    Screen screen;
    h.screen = &screen;
    h.folder = dir.path();
    RunContext run = h.MakeRun();
    for (int y = 0; y < Screen::kHeight; ++y)
      for (int x = 0; x < Screen::kWidth; ++x) screen.drawing.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 77));
    const QImage under = screen.drawing.copy();
    QVERIFY(h.Exec(TaskText("PUT", {{"X", "30"}, {"Y", "40"}, {"S1", "ballmask.bmp"}, {"S2", "AND"}}), run));
    QVERIFY(h.Exec(TaskText("PUT", {{"X", "30"}, {"Y", "40"}, {"S1", "ball.bmp"}, {"S2", "OR"}}), run));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        const QRgb expected = sprite.pixel(x, y) == kWhite ? under.pixel(30 + x, 40 + y) : sprite.pixel(x, y);
        QCOMPARE(screen.drawing.pixel(30 + x, 40 + y), expected);
      }

    // A picture without the background colour makes no mask.
    window.canvas()->SetBackColour(paint::CodeColour(5));
    ui.save_path = dir.filePath("nothing.bmp");
    window.MakeMask();
    QVERIFY(!QFileInfo::exists(dir.filePath("nothing.bmp")));
    QCOMPARE(ui.messages.size(), 2);
  }

  void CloseAsksToSaveAChangedPicture() {
    QTemporaryDir dir;
    ScriptedPainterUi ui;
    PainterWindow window(dir.path(), ui);
    window.show();
    window.close();  // nothing changed: no question
    QCOMPARE(ui.save_questions, 0);
    window.show();
    window.canvas()->SetTool(PaintTool::kPencil);
    Drag(window.canvas(), {{2, 2}, {4, 4}});
    ui.answer = PainterSaveAnswer::kCancel;
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    // はい with a cancelled file dialog keeps the window too.
    ui.answer = PainterSaveAnswer::kSave;
    QVERIFY(!window.close());
    ui.save_path = dir.filePath("kept.bmp");
    QVERIFY(window.close());
    QCOMPARE(ui.save_questions, 3);
    const Result<QImage> kept = paint::PictureFromBytes([&] {
      QFile f(dir.filePath("kept.bmp"));
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }());
    QVERIFY(kept.ok());
    QCOMPARE(kept->pixel(3, 3), kWhite);
    // いいえ closes without writing.
    PainterWindow other(dir.path(), ui);
    other.show();
    Drag(other.canvas(), {{0, 0}});
    ui.answer = PainterSaveAnswer::kDiscard;
    ui.save_path = dir.filePath("never.bmp");
    QVERIFY(other.close());
    QVERIFY(!QFileInfo::exists(dir.filePath("never.bmp")));
  }

  void StartOnAMissingFileSavesThereAndRefusesAFileThatIsNoPicture() {
    QTemporaryDir dir;
    ScriptedPainterUi ui;
    PainterWindow window(dir.path(), ui);
    QVERIFY(window.StartOn(dir.filePath("fresh.bmp")).ok());
    Drag(window.canvas(), {{1, 1}});
    QVERIFY(window.Save());
    QVERIFY(QFileInfo::exists(dir.filePath("fresh.bmp")));
    QFile junk(dir.filePath("junk.bmp"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("BM this is no picture");
    junk.close();
    const Status refused = window.StartOn(dir.filePath("junk.bmp"));
    QVERIFY(!refused.ok());
    QVERIFY(refused.message().startsWith(QStringLiteral("画像ファイルが不正です")));
    QCOMPARE(window.path(), dir.filePath("fresh.bmp"));  // the picture open stays
    QVERIFY(!window.OpenPath(dir.filePath("missing.bmp")));
    QCOMPARE(ui.messages.size(), 1);

    // A save that fails says so and leaves the picture changed.
    QVERIFY(QDir(dir.path()).mkdir("taken.bmp"));
    Drag(window.canvas(), {{2, 2}});
    ui.save_path = dir.filePath("taken.bmp");
    QVERIFY(!window.SaveAs());
    QCOMPARE(ui.messages.size(), 2);
    QVERIFY(ui.messages[1].startsWith(QStringLiteral("保存に失敗しました")));
    QVERIFY(window.IsModified());
    QCOMPARE(window.path(), dir.filePath("fresh.bmp"));
  }

  void PutDialogsMakeButtonPutsTheNewFileIntoTheField() {
    QTemporaryDir dir;
    ScriptedPainterUi ui;
    QuietFeedback feedback;
    dialogs::FileMakers makers{
        {QStringLiteral("*.bmp"), [&ui](QWidget* dialog, const QString& folder, const QString& name) {
           return PaintModally(dialog, folder, name, ui);
         }}};
    dialogs::InstructionDialog dialog(dialogs::DialogFor(Instruction::PUT), dir.path(), feedback, nullptr, makers);
    dialog.show();
    auto* files = dialog.findChild<QListWidget*>("File(2)");
    auto* make = dialog.findChild<QPushButton*>("MakeFile(2)");
    QVERIFY(files && make);
    QCOMPARE(make->text(), QStringLiteral("作成"));
    QVERIFY(!files->item(0)->flags().testFlag(Qt::ItemIsSelectable));  // the empty folder's hint

    // 作成: a new picture of the chosen size, drawn and saved, then closed.
    ui.size = QSize(20, 10);
    ui.save_path = dir.filePath("hero.bmp");
    QSize opened_size;
    QTimer::singleShot(0, &dialog, [&] {
      auto* painter = dialog.findChild<PainterWindow*>();
      QVERIFY(painter && painter->isVisible());
      QVERIFY(painter->isModal());
      opened_size = painter->canvas()->PictureSize();
      Drag(painter->canvas(), {{0, 0}, {19, 9}});
      QVERIFY(painter->Save());
      painter->close();
    });
    QTest::mouseClick(make, Qt::LeftButton);
    QCOMPARE(opened_size, QSize(20, 10));
    QCOMPARE(files->selectedItems().size(), 1);
    QCOMPARE(files->selectedItems().front()->text(), QStringLiteral("hero.bmp"));
    QVERIFY(dialog.Preview().contains(QStringLiteral("[ hero.bmp ]")));
    QCOMPARE(make->text(), QStringLiteral("編集"));

    // 編集 opens the chosen file; closing unsaved leaves the choice alone.
    QImage seen;
    QTimer::singleShot(0, &dialog, [&] {
      auto* painter = dialog.findChild<PainterWindow*>();
      QVERIFY(painter);
      seen = painter->canvas()->Picture();
      painter->close();
    });
    QTest::mouseClick(make, Qt::LeftButton);
    QCOMPARE(seen.size(), QSize(20, 10));
    QCOMPARE(seen.pixel(10, 5), kWhite);
    QCOMPARE(files->selectedItems().front()->text(), QStringLiteral("hero.bmp"));

    // GET's file list has the button too; MUS's has none from this maker.
    dialogs::InstructionDialog get(dialogs::DialogFor(Instruction::GET), dir.path(), feedback, nullptr, makers);
    QVERIFY(get.findChild<QPushButton*>("MakeFile(2)"));
    QCOMPARE(get.findChild<QListWidget*>("File(2)")->count(), 1);
    dialogs::InstructionDialog mus(dialogs::DialogFor(Instruction::MUS), dir.path(), feedback, nullptr, makers);
    QVERIFY(mus.findChildren<QPushButton*>(QRegularExpression("MakeFile.*")).isEmpty());
  }
};

QTEST_MAIN(PainterTest)
#include "tst_painter.moc"
