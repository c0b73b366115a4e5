/*
 * Builds Kelvo's window by hand at fixed pixel positions: a path box, two 10×10 grids of read-only
 * boxes with row and column headings, a scroll bar and a one-second timer. OpenPath reads the page
 * at the bar's value through ReadPage, keeps the absolute path in path_ and starts the timer. From
 * then on each tick (WatchFile) and each scroll move (ScrollChanged) rereads that page and refills
 * both grids through FillCells. A press on any cell reaches eventFilter, which highlights that
 * cell in both grids. The dialog and message box go through the choose_file and show_message
 * members, so they can be replaced.
 */
#include "viewer_window.h"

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
#include <QStyle>
#include <QTimer>

#include "byte_character.h"
#include "page_reader.h"
#include "start_folder.h"

namespace {

const QString kTitle = QStringLiteral("Kelvo");
const QColor kHighlight(255, 192, 192);

// Cell k (0-based) sits at x = 64 + 24·(k % 10), y = 48 + 16·(k / 10); k = 37 gives (232, 96).
// Cells are one pixel wider and two taller than their pitch, so neighbouring borders overlap. The
// lower grid is the same, 168 pixels lower.
constexpr int kCellLeft = 64, kCellPitchX = 24, kCellPitchY = 16;
constexpr int kCellWidth = 25, kCellHeight = 18;
constexpr int kUpperTop = 48, kLowerTop = 216;
constexpr int kRowHeadingLeft = 32;
constexpr int kClientWidth = 313, kClientHeight = 386;

// Display-only boxes: read-only and never taking focus, so a click puts no caret in them, yet the
// press still reaches eventFilter.
QLineEdit* MakeBox(QWidget* parent, QRect geometry, Qt::Alignment alignment) {
  auto* box = new QLineEdit(parent);
  box->setReadOnly(true);
  box->setGeometry(geometry);
  box->setAlignment(alignment);
  box->setFocusPolicy(Qt::NoFocus);
  return box;
}

void SetBackground(QLineEdit* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  box->setPalette(palette);
}

QLabel* MakeLabel(QWidget* parent, QRect geometry, Qt::Alignment alignment) {
  auto* label = new QLabel(parent);
  label->setGeometry(geometry);
  label->setAlignment(alignment | Qt::AlignVCenter);
  return label;
}

}  // namespace

ViewerWindow::ViewerWindow(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kTitle);
  // Fixed single border: a close box, no minimise or maximise button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // The substitution is process-wide, so asking for the Windows face name anywhere in the program
  // gives IPAGothic where that face is missing.
  QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSize(9);
  setFont(font);
  // The menus and message boxes are windows of their own; they take the face too.
  setAttribute(Qt::WA_WindowPropagation);

  auto* menu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  open_action_ = menu->addAction(QStringLiteral("開く(&O)"));
  open_action_->setObjectName(QStringLiteral("L2_Open"));
  menu->addSeparator();
  exit_action_ = menu->addAction(QStringLiteral("終了(&X)"));
  exit_action_->setObjectName(QStringLiteral("L2_Exit"));
  connect(open_action_, &QAction::triggered, this, &ViewerWindow::OpenFile);
  connect(exit_action_, &QAction::triggered, this, &QWidget::close);

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  // With the fixed-size central widget, this makes the window exactly the client size plus the
  // menu bar, and it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  const QColor face = client->palette().color(QPalette::Button);

  path_box_ = MakeBox(client, QRect(8, 8, 297, 18), Qt::AlignLeft | Qt::AlignVCenter);
  path_box_->setObjectName(QStringLiteral("Text1"));
  SetBackground(path_box_, face);

  for (int i = 0; i < 10; ++i) {
    const int x = kCellLeft + kCellPitchX * i;
    column_headings_[i] = MakeLabel(client, QRect(x, 32, kCellWidth, kCellPitchY), Qt::AlignRight);
    column_headings_[i]->setText(QStringLiteral("+%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    const QRect upper(kRowHeadingLeft, kUpperTop + kCellPitchY * i, kCellLeft - kRowHeadingLeft, kCellHeight);
    decimal_row_headings_[i] = MakeLabel(client, upper, Qt::AlignLeft);
    character_row_headings_[i] = MakeLabel(client, upper.translated(0, kLowerTop - kUpperTop), Qt::AlignLeft);
  }
  for (int k = 0; k < 100; ++k) {
    const QRect upper(kCellLeft + kCellPitchX * (k % 10), kUpperTop + kCellPitchY * (k / 10), kCellWidth, kCellHeight);
    decimal_cells_[k] = MakeBox(client, upper, Qt::AlignRight | Qt::AlignVCenter);
    character_cells_[k] = MakeBox(client, upper.translated(0, kLowerTop - kUpperTop), Qt::AlignCenter);
    decimal_cells_[k]->setObjectName(QStringLiteral("Text2_%1").arg(k + 1));
    character_cells_[k]->setObjectName(QStringLiteral("Text3_%1").arg(k + 1));
    // The window filters every one of the 200 boxes, so a press on any of them arrives in
    // eventFilter.
    decimal_cells_[k]->installEventFilter(this);
    character_cells_[k]->installEventFilter(this);
  }

  page_scroll_bar_ = new QScrollBar(Qt::Vertical, client);
  page_scroll_bar_->setObjectName(QStringLiteral("VScroll1"));
  page_scroll_bar_->setGeometry(8, kUpperTop, 17, 329);
  // Value v shows offsets from v·10, so the top value 2990 shows bytes 29900 to 29999; a page step
  // moves ten rows, one whole page.
  page_scroll_bar_->setRange(0, 2990);
  page_scroll_bar_->setSingleStep(1);
  page_scroll_bar_->setPageStep(10);
  page_scroll_bar_->setEnabled(false);
  connect(page_scroll_bar_, &QScrollBar::valueChanged, this, &ViewerWindow::ScrollChanged);

  reread_timer_ = new QTimer(this);
  reread_timer_->setInterval(1000);
  connect(reread_timer_, &QTimer::timeout, this, &ViewerWindow::WatchFile);

  tavrin_folder = TavrinFolderOfThisProgram();
  choose_file = [this](const QString& start_folder) {
    return QFileDialog::getOpenFileName(this, QString(), start_folder, QString());
  };
  show_message = [this](const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, this);
    box.exec();
  };

  for (int i = 1; i <= 10; ++i) {
    DecimalRowHeading(i)->setText(RowHeadingText(0, i - 1));
    CharacterRowHeading(i)->setText(RowHeadingText(0, i - 1));
  }
  HighlightCell(0);
}

void ViewerWindow::OpenFile() {
  // The watch pauses while the dialog is up, so its message can never
  // appear underneath the dialog or end the program from inside it.
  const bool watching = reread_timer_->isActive();
  reread_timer_->stop();
  const QString chosen = choose_file(path_.isEmpty() ? tavrin_folder : QFileInfo(path_).absolutePath());
  if (watching) reread_timer_->start();
  if (!chosen.isEmpty()) OpenPath(chosen);
}

void ViewerWindow::OpenPath(const QString& chosen) {
  const bool watching = reread_timer_->isActive();
  reread_timer_->stop();
  const QString path = QFileInfo(chosen).absoluteFilePath();
  // The page at the bar's current value is read, so a file opened after scrolling shows at that
  // offset rather than at 0.
  const std::optional<QByteArray> page = ReadPage(path, page_scroll_bar_->value());
  if (!page) {
    show_message(QDir::toNativeSeparators(path) + QStringLiteral("\nファイルを開けません"));
    // A failed open leaves the previous path, grids and timer as they were.
    if (watching) reread_timer_->start();
    return;
  }
  path_ = path;
  ShowPath();
  FillCells(*page);
  page_scroll_bar_->setEnabled(true);
  reread_timer_->start();
  HighlightCell(0);
}

// The box is narrow: a long path loses its middle there, so that its
// beginning and the file's name both show; the tip holds it whole.
void ViewerWindow::ShowPath() {
  const QString path = QDir::toNativeSeparators(path_);
  const int frame = path_box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, path_box_);
  // Room for text: box width minus the frame on both sides, QLineEdit's 2 pixels on each side and
  // 2 more; with a 1-pixel frame that is 297 − 2 − 4 − 2 = 289.
  const int room = path_box_->width() - 2 * frame - 2 * 2 - 2;  // QLineEdit keeps 2 pixels each side
  path_box_->setText(path_box_->fontMetrics().elidedText(path, Qt::ElideMiddle, room));
  path_box_->setCursorPosition(0);
  path_box_->setToolTip(path);
}

void ViewerWindow::ShowPage() {
  // A page that cannot be read now shows as empty rather than stale.
  FillCells(ReadPage(path_, page_scroll_bar_->value()).value_or(QByteArray()));
}

void ViewerWindow::ScrollChanged() {
  const int value = page_scroll_bar_->value();
  for (int i = 1; i <= 10; ++i) {
    DecimalRowHeading(i)->setText(RowHeadingText(value, i - 1));
    CharacterRowHeading(i)->setText(RowHeadingText(value, i - 1));
  }
  if (!path_.isEmpty()) ShowPage();
}

void ViewerWindow::WatchFile() {
  // A file that vanished or is no longer a regular file ends the program after the message; a file
  // that is only unreadable does not, since ShowPage then just empties the grids.
  if (!QFileInfo(path_).isFile()) {
    // Stopped first: the box waits for the user, and a second tick must not
    // stack another box on it.
    reread_timer_->stop();
    show_message(QStringLiteral("ファイルが見つかりません\n終了します"));
    close();
    return;
  }
  ShowPage();
}

void ViewerWindow::FillCells(const QByteArray& page) {
  for (int k = 0; k < 100; ++k) {
    // Cells past the end of a short page are blanked: a 37-byte page fills k = 0..36 and clears
    // 37..99. The cast keeps bytes 128 to 255 from turning negative.
    const bool present = k < page.size();
    const auto byte = present ? static_cast<unsigned char>(page[k]) : 0;
    decimal_cells_[k]->setText(present ? QString::number(byte) : QString());
    character_cells_[k]->setText(present ? ByteCharacter(byte) : QString());
  }
}

void ViewerWindow::HighlightCell(int k) {
  const QColor face = palette().color(QPalette::Button);
  // k counts from 1 like the accessors, so any k outside 1..100, 0 included, matches no cell and
  // clears every highlight.
  for (int i = 1; i <= 100; ++i) {
    const QColor& colour = i == k ? kHighlight : face;
    SetBackground(DecimalCell(i), colour);
    SetBackground(CharacterCell(i), colour);
  }
}

bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int k = 1; k <= 100; ++k) {
      if (watched == DecimalCell(k) || watched == CharacterCell(k)) {
        HighlightCell(k);
        break;
      }
    }
  }
  // The press is not consumed; it still goes on to the cell.
  return QMainWindow::eventFilter(watched, event);
}
