/*
 * Main window of a viewer that shows 100 bytes of a file at a time in two 10 x 10 grids: decimal
 * values in the upper grid and CP932 characters in the lower. The scroll bar value is passed to
 * ReadPage and RowLabelText to choose the page and to label the rows of both grids. Opening a file
 * reads the page at the current scroll value, enables scrolling and starts a one-second timer.
 * Each tick re-reads the page, or closes the window once the path is no longer a file. A mouse
 * press on any cell highlights the same position in both grids.
 */
#include "form1.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>

#include "byte_character.h"
#include "page_reader.h"

namespace {

const QString kTitle = QStringLiteral("Kelvo");
const QColor kHighlight(255, 192, 192);

// A cell is 25 x 18 on a 24 x 16 pitch, so neighbouring boxes overlap by one pixel across and two
// down. The lower grid is the upper one moved down by 168 (216 - 48).
constexpr int kCellLeft = 64, kCellPitchX = 24, kCellPitchY = 16;
constexpr int kCellWidth = 25, kCellHeight = 18;
constexpr int kUpperTop = 48, kLowerTop = 216;
constexpr int kRowLabelLeft = 32;
constexpr int kClientWidth = 313, kClientHeight = 386;

QLineEdit *MakeBox(QWidget *parent, QRect geometry, Qt::Alignment alignment) {
  auto *box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setGeometry(geometry);
  box->setAlignment(alignment);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

void SetBackground(QLineEdit *box, const QColor &colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

QLabel *MakeLabel(QWidget *parent, QRect geometry, Qt::Alignment alignment) {
  auto *label = new QLabel(parent);
  label->setGeometry(geometry);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

Form1::Form1(QWidget *parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kTitle);
  // Fixed single border: a close box, no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // The substitution lets the requested face fall back to IPAGothic where it is not installed. Qt
  // applies it to the whole application, not just this window.
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSize(9);
  setFont(font);
  // The menus and message boxes are windows of their own; they take the face too.
  setAttribute(Qt::WA_WindowPropagation);

  auto *menu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  l2_open_ = menu->addAction(QStringLiteral("開く(&O)"));
  l2_open_->setObjectName(QStringLiteral("L2_Open"));
  menu->addSeparator();
  l2_exit_ = menu->addAction(QStringLiteral("終了(&X)"));
  l2_exit_->setObjectName(QStringLiteral("L2_Exit"));
  connect(l2_open_, &QAction::triggered, this, &Form1::OpenFile);
  connect(l2_exit_, &QAction::triggered, this, &QWidget::close);

  auto *client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  // The fixed size constraint keeps the window at the client's size plus the menu bar, so it
  // cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  const QColor face = client->palette().color(QPalette::Button);

  text1_ = MakeBox(client, QRect(8, 8, 297, 18), Qt::AlignLeft | Qt::AlignVCenter);
  text1_->setObjectName(QStringLiteral("Text1"));
  SetBackground(text1_, face);

  for (int i = 0; i < 10; ++i) {
    const int x = kCellLeft + kCellPitchX * i;
    label1_[i] = MakeLabel(client, QRect(x, 32, kCellWidth, kCellPitchY), Qt::AlignRight);
    // The column headers read "+01" through "+10" because the number is padded to two digits with
    // zeros.
    label1_[i]->setText(QStringLiteral("+%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    const QRect upper(kRowLabelLeft, kUpperTop + kCellPitchY * i, kCellLeft - kRowLabelLeft, kCellHeight);
    label2_[i] = MakeLabel(client, upper, Qt::AlignLeft);
    label3_[i] = MakeLabel(client, upper.translated(0, kLowerTop - kUpperTop), Qt::AlignLeft);
  }
  // Cell k sits in column k % 10 and row k / 10. For example, k = 23 is at x = 64 + 24*3 = 136 and
  // y = 48 + 16*2 = 80 in the upper grid, and at y = 248 in the lower grid.
  for (int k = 0; k < 100; ++k) {
    const QRect upper(kCellLeft + kCellPitchX * (k % 10), kUpperTop + kCellPitchY * (k / 10), kCellWidth,
                      kCellHeight);
    text2_[k] = MakeBox(client, upper, Qt::AlignRight | Qt::AlignVCenter);
    text3_[k] = MakeBox(client, upper.translated(0, kLowerTop - kUpperTop), Qt::AlignCenter);
    text2_[k]->setObjectName(QStringLiteral("Text2_%1").arg(k + 1));
    text3_[k]->setObjectName(QStringLiteral("Text3_%1").arg(k + 1));
    text2_[k]->installEventFilter(this);
    text3_[k]->installEventFilter(this);
  }

  vscroll1_ = new QScrollBar(Qt::Vertical, client);
  vscroll1_->setObjectName(QStringLiteral("VScroll1"));
  vscroll1_->setGeometry(8, kUpperTop, 17, 329);
  // With a range of 0 to 2990 and a page step of 10, the value goes straight to ReadPage and
  // RowLabelText. Scrolling stays disabled until a file has opened.
  vscroll1_->setRange(0, 2990);
  vscroll1_->setSingleStep(1);
  vscroll1_->setPageStep(10);
  vscroll1_->setEnabled(false);
  connect(vscroll1_, &QScrollBar::valueChanged, this, &Form1::ScrollChanged);

  timer1_ = new QTimer(this);
  timer1_->setInterval(1000);
  connect(timer1_, &QTimer::timeout, this, &Form1::WatchFile);

  CommonDialog1 = [this] { return QFileDialog::getOpenFileName(this, QString(), QString(), QString()); };
  ShowMessage = [this](const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, this);
    box.exec();
  };

  for (int i = 1; i <= 10; ++i) {
    Label2(i)->setText(RowLabelText(0, i - 1));
    Label3(i)->setText(RowLabelText(0, i - 1));
  }
  // Passing 0 means no cell is highlighted, because HighlightCell only matches indices 1 to 100.
  HighlightCell(0);
}

void Form1::OpenFile() {
  // The watch pauses while the dialog is up, so its message can never
  // appear underneath the dialog or end the program from inside it.
  const bool watching = timer1_->isActive();
  timer1_->stop();
  const QString chosen = CommonDialog1();
  if (watching) timer1_->start();
  if (!chosen.isEmpty()) OpenPath(chosen);
}

void Form1::OpenPath(const QString &chosen) {
  const bool watching = timer1_->isActive();
  timer1_->stop();
  // The stored path is made absolute, so later reads and the watch do not depend on the working
  // directory.
  const QString path = QFileInfo(chosen).absoluteFilePath();
  const std::optional<QByteArray> page = ReadPage(path, vscroll1_->value());
  if (!page) {
    ShowMessage(QDir::toNativeSeparators(path) + QStringLiteral("\nファイルを開けません"));
    // After a failed open the previous file stays shown, and its watch resumes only if it was
    // running before.
    if (watching) timer1_->start();
    return;
  }
  path_ = path;
  text1_->setText(QDir::toNativeSeparators(path_));
  FillCells(*page);
  vscroll1_->setEnabled(true);
  // On success the watch always starts, even when no file was being watched before.
  timer1_->start();
  HighlightCell(0);
}

void Form1::ShowPage() {
  // A page that cannot be read now shows as empty rather than stale.
  FillCells(ReadPage(path_, vscroll1_->value()).value_or(QByteArray()));
}

void Form1::ScrollChanged() {
  const int value = vscroll1_->value();
  for (int i = 1; i <= 10; ++i) {
    Label2(i)->setText(RowLabelText(value, i - 1));
    Label3(i)->setText(RowLabelText(value, i - 1));
  }
  // Before any file is open, scrolling only relabels the rows.
  if (!path_.isEmpty()) ShowPage();
}

void Form1::WatchFile() {
  // isFile is also false when the path has turned into a folder, so that case ends the program
  // too.
  if (!QFileInfo(path_).isFile()) {
    // Stopped first: the box waits for the user, and a second tick must not
    // stack another box on it.
    timer1_->stop();
    ShowMessage(QStringLiteral("ファイルが見つかりません\n終了します"));
    close();
    return;
  }
  ShowPage();
}

// Cells past the end of a short page are blanked. For example, a 37-byte page fills cells 0 to 36
// and leaves 37 to 99 empty.
void Form1::FillCells(const QByteArray &page) {
  for (int k = 0; k < 100; ++k) {
    const bool present = k < page.size();
    const auto byte = present ? static_cast<unsigned char>(page[k]) : 0;
    text2_[k]->setText(present ? QString::number(byte) : QString());
    text3_[k]->setText(present ? ByteCharacter(byte) : QString());
  }
}

void Form1::HighlightCell(int k) {
  const QColor face = palette().color(QPalette::Button);
  for (int i = 1; i <= 100; ++i) {
    const QColor &colour = i == k ? kHighlight : face;
    SetBackground(Text2(i), colour);
    SetBackground(Text3(i), colour);
  }
}

// Only a mouse press moves the highlight. The event is still passed to the base class, so the box
// also receives the click.
bool Form1::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int k = 1; k <= 100; ++k) {
      if (watched == Text2(k) || watched == Text3(k)) {
        HighlightCell(k);
        break;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
