/*
 * Builds and runs the bitmap editor window: a PainterCanvas in a scroll area, menus and tool bars
 * built from tables, a colour bar, and a status bar fed by canvas and undo-stack signals. Every
 * edit goes through undo_, whose clean state marks the picture as saved or modified; ShowTitle and
 * ShowSize follow it through cleanChanged and indexChanged. Reads and writes go through the folder
 * helpers for files that sit directly in folder_, and through the picked-file helpers for any
 * other file. Commands that would lose changes first call AskToSaveChanges, and PaintModally runs
 * one window in a local event loop until it emits Closed.
 */
#include "makers/painter_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "makers/painter_ui.h"
#include "model/catalogue.h"
#include "model/services.h"
#include "platform/folder_file.h"

namespace {

const QString kTitle = QStringLiteral("ビットマップエディタ");
// The size of the picture a window starts with, of a new picture for a missing StartOn path, and
// the size PaintModally first offers.
constexpr QSize kUsualSize(48, 48);

// The tool bar, in order: object name, caption, tip.
struct ToolItem {
  // The tool the canvas switches to when this button is pressed; the ToolChanged handler also
  // compares it to find which button to check.
  PaintTool tool;
  // Object name of the action, also used with findChild to find the button again, so each entry
  // needs its own name.
  const char* name;
  const char* caption;
  const char* tip;
};
// One checkable action per entry, in this order, all in one exclusive group.
constexpr ToolItem kTools[] = {
    {PaintTool::kPencil, "Tool_Pencil", "鉛筆", "左ボタンで描く色、右ボタンで背景色を描きます"},
    {PaintTool::kEraser, "Tool_Eraser", "消しゴム", "背景色で消します"},
    {PaintTool::kLine, "Tool_Line", "直線", "押した点から離した点まで線を引きます"},
    {PaintTool::kRectangle, "Tool_Rectangle", "四角形", "四角形の枠を描きます"},
    {PaintTool::kFilledRectangle, "Tool_FilledRectangle", "四角形（塗り）", "塗りつぶした四角形を描きます"},
    {PaintTool::kEllipse, "Tool_Ellipse", "楕円", "四角形に収まる楕円を描きます"},
    {PaintTool::kFilledEllipse, "Tool_FilledEllipse", "楕円（塗り）", "塗りつぶした楕円を描きます"},
    {PaintTool::kFill, "Tool_Fill", "塗りつぶし", "同じ色でつながった部分を塗ります（上下左右のつながり）"},
    {PaintTool::kEyedropper, "Tool_Eyedropper", "スポイト", "画像の色を取ります（左ボタンで描く色、右ボタンで背景色）"},
    {PaintTool::kSelect, "Tool_Select", "範囲選択", "四角形の範囲を選びます。範囲の中をドラッグすると移動します"},
};

// A 16 x 16 pixmap filled with the colour, with a gray 1-pixel border drawn on its outermost
// pixels so that white and light colours stay visible against the bar.
QIcon Swatch(QRgb colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(QColor::fromRgb(colour));
  QPainter painter(&pixmap);
  painter.setPen(Qt::gray);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

// Four non-breaking spaces on the colour's "#rrggbb" background; QColor::name drops alpha.
QString SwatchHtml(QRgb colour) {
  return QStringLiteral("<span style=\"background-color:%1;\">&nbsp;&nbsp;&nbsp;&nbsp;</span>")
      .arg(QColor::fromRgb(colour).name());
}

}  // namespace

PainterWindow::~PainterWindow() {
  // The undo stack tells of a last change while it goes, after the names and
  // texts its listeners here read are gone: nobody here listens any more.
  undo_.disconnect(this);
}

PainterWindow::PainterWindow(const QString& folder, PainterUi& ui, QWidget* parent)
    : QMainWindow(parent), folder_(folder), ui_(ui) {
  setObjectName("PainterWindow");
  // QUndoStack drops its oldest commands beyond 64, so the largest pictures keep at most about 64
  // x 8 MB = 512 MB of history.
  undo_.setUndoLimit(64);  // a step of a whole 1024 x 1024 picture holds 8 MB
  // The canvas pushes its edits onto undo_, so undo_, menus and the title all see every change.
  canvas_ = new PainterCanvas(undo_);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("PainterScroll");
  // The scroll area owns the canvas from here on and centres it when it is smaller than the
  // viewport.
  scroll->setWidget(canvas_);
  scroll->setAlignment(Qt::AlignCenter);
  scroll->setBackgroundRole(QPalette::Dark);
  setCentralWidget(scroll);
  // BuildMenus and BuildToolBars read canvas_->grid() and canvas_->tool(), so the canvas must
  // exist before either runs.
  BuildMenus();
  BuildToolBars();

  pointer_ = new QLabel;
  size_ = new QLabel;
  zoom_ = new QLabel;
  statusBar()->addWidget(pointer_, 1);
  statusBar()->addPermanentWidget(size_);
  statusBar()->addPermanentWidget(zoom_);
  connect(canvas_, &PainterCanvas::PointerMoved, this, [this](QPoint p) {
    // A negative x clears the text instead of showing coordinates.
    pointer_->setText(p.x() < 0 ? QString() : QStringLiteral("X %1, Y %2").arg(p.x()).arg(p.y()));
  });
  auto show_zoom = [this](int zoom) { zoom_->setText(QStringLiteral("%1倍").arg(zoom)); };
  connect(canvas_, &PainterCanvas::ZoomChanged, this, show_zoom);
  // Called once so the label has text before the first ZoomChanged arrives.
  show_zoom(canvas_->zoom());
  connect(canvas_, &PainterCanvas::ColoursChanged, this, &PainterWindow::ShowColours);
  connect(&undo_, &QUndoStack::cleanChanged, this, &PainterWindow::ShowTitle);
  // Undoing or redoing a resize or a rotation changes the picture's size, so each index change
  // refreshes the size label.
  connect(&undo_, &QUndoStack::indexChanged, this, &PainterWindow::ShowSize);
  // Comes after the status labels exist, since StartNew fills size_ through ShowSize.
  StartNew(kUsualSize);
  resize(760, 560);
}

// Menus come from a table: an entry with `menu` set opens a new menu, a null `name` adds a
// separator, and a null `command` leaves the action unconnected for special handling below.
void PainterWindow::BuildMenus() {
  struct Item {
    const char* menu;  // a new menu starts where this is set
    const char* menu_caption;
    const char* name;  // nullptr: a separator
    const char* caption;
    QKeySequence shortcut;
    std::function<void()> command;
  };
  using paint::Turn;
  const Item items[] = {
      {"Painter_File", "ファイル(&F)", "Painter_New", "新規作成(&N)...", QKeySequence::New, [this] { New(); }},
      {nullptr, nullptr, "Painter_Open", "開く(&O)...", QKeySequence::Open, [this] { Open(); }},
      {nullptr, nullptr, "Painter_Save", "上書き保存(&S)", QKeySequence::Save, [this] { Save(); }},
      {nullptr, nullptr, "Painter_SaveAs", "名前を付けて保存(&A)...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
       [this] { SaveAs(); }},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "Painter_MakeMask", "マスクを作る(&M)...", {}, [this] { MakeMask(); }},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "Painter_Close", "閉じる(&C)", QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); }},
      {"Painter_Edit", "編集(&E)", "Painter_Undo", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z),
       [this] { Undo(); }},
      {nullptr, nullptr, "Painter_Redo", "やり直し(&R)", QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); }},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "Painter_Cut", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { Cut(); }},
      {nullptr, nullptr, "Painter_Copy", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copy(); }},
      {nullptr, nullptr, "Painter_Paste", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Paste(); }},
      {nullptr, nullptr, "Painter_Delete", "削除(&D)", QKeySequence(Qt::Key_Delete),
       [this] {
         if (!canvas_->Busy()) canvas_->DeleteSelection();
       }},
      {nullptr, nullptr, "Painter_SelectAll", "すべて選択(&A)", QKeySequence(Qt::CTRL | Qt::Key_A),
       [this] { canvas_->SelectAll(); }},
      {"Painter_Picture",
       "画像(&I)",
       "Painter_FlipHorizontal",
       "左右反転(&H)",
       {},
       [this] { TurnPicture(Turn::kFlipHorizontal); }},
      {nullptr, nullptr, "Painter_FlipVertical", "上下反転(&V)", {}, [this] { TurnPicture(Turn::kFlipVertical); }},
      {nullptr, nullptr, "Painter_RotateRight", "右に90度回転(&R)", {}, [this] { TurnPicture(Turn::kRotateRight); }},
      {nullptr, nullptr, "Painter_RotateLeft", "左に90度回転(&L)", {}, [this] { TurnPicture(Turn::kRotateLeft); }},
      {nullptr, nullptr, "Painter_Rotate180", "180度回転(&T)", {}, [this] { TurnPicture(Turn::kRotate180); }},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "Painter_CanvasSize", "キャンバスのサイズ(&S)...", {}, [this] { ResizeCanvas(); }},
      {"Painter_View", "表示(&V)", "Painter_ZoomIn", "拡大(&I)", QKeySequence(Qt::CTRL | Qt::Key_Plus),
       [this] { canvas_->ZoomIn(); }},
      {nullptr, nullptr, "Painter_ZoomOut", "縮小(&O)", QKeySequence(Qt::CTRL | Qt::Key_Minus),
       [this] { canvas_->ZoomOut(); }},
      {nullptr, nullptr, "Painter_Grid", "ピクセルの格子(&G)", {}, nullptr},
      {"Painter_Help", "ヘルプ(&H)", "Painter_HelpPage", "ビットマップエディタの使い方(&H)", QKeySequence::HelpContents,
       [this] { emit HelpRequested(); }},
  };
  // Stays null until the first entry, so the table's first entry must open a menu.
  QMenu* menu = nullptr;
  for (const Item& item : items) {
    if (item.menu) {
      menu = menuBar()->addMenu(QString::fromUtf8(item.menu_caption));
      menu->setObjectName(item.menu);
    }
    if (!item.name) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    action->setShortcut(item.shortcut);
    // `this` as context disconnects the command when the window goes away.
    if (item.command) connect(action, &QAction::triggered, this, item.command);
  }
  // These lookups rely on the object names given in the table being unique among the window's
  // children.
  QAction* undo = findChild<QAction*>("Painter_Undo");
  QAction* redo = findChild<QAction*>("Painter_Redo");
  // Replaces the single shortcut from the table with two, so Ctrl+Shift+Z redoes as well.
  redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  findChild<QAction*>("Painter_ZoomIn")
      ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  // Both start disabled because the stack is empty; canUndoChanged and canRedoChanged only report
  // later changes.
  undo->setEnabled(false);
  redo->setEnabled(false);
  connect(&undo_, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
  connect(&undo_, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
  QAction* grid = findChild<QAction*>("Painter_Grid");
  grid->setCheckable(true);
  grid->setChecked(canvas_->grid());
  // The check mark starts from the canvas's own state, and from then on the action drives the
  // canvas.
  connect(grid, &QAction::toggled, canvas_, &PainterCanvas::SetGrid);
}

void PainterWindow::BuildToolBars() {
  auto* tools = new QToolBar(QStringLiteral("道具"));
  tools->setObjectName("PainterTools");
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  addToolBar(Qt::LeftToolBarArea, tools);
  // A QActionGroup is exclusive by default, so checking one tool unchecks the one before.
  auto* group = new QActionGroup(this);
  for (const ToolItem& item : kTools) {
    QAction* action = tools->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    action->setToolTip(QString::fromUtf8(item.tip));
    action->setCheckable(true);
    action->setChecked(item.tool == canvas_->tool());
    group->addAction(action);
    connect(action, &QAction::triggered, canvas_, [this, tool = item.tool] { canvas_->SetTool(tool); });
  }
  // Keeps the bar in step when the canvas changes tool by itself rather than through a click.
  connect(canvas_, &PainterCanvas::ToolChanged, this, [this](PaintTool tool) {
    for (const ToolItem& item : kTools)
      if (item.tool == tool) findChild<QAction*>(item.name)->setChecked(true);
  });

  // The eight colours of the colour codes, each with its code.
  auto* colours = new QToolBar(QStringLiteral("色"));
  colours->setObjectName("PainterColours");
  colours->setMovable(false);
  addToolBar(Qt::TopToolBarArea, colours);
  // names.value(code) yields an empty string for any code the list does not cover.
  const QStringList names = choices::ColourNames();
  for (int code = 0; code < paint::kCodeColours; ++code) {
    const QRgb colour = paint::CodeColour(code);
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("Colour%1").arg(code));
    button->setIcon(Swatch(colour));
    button->setText(QString::number(code));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(QStringLiteral("%1（カラーコード %2）\n左クリックで描く色、右クリックで背景色にします")
                           .arg(names.value(code))
                           .arg(code));
    // With CustomContextMenu a right click emits customContextMenuRequested instead of opening a
    // menu, which sets the background colour.
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QToolButton::clicked, canvas_, [this, colour] { canvas_->SetForeColour(colour); });
    connect(button, &QToolButton::customContextMenuRequested, canvas_,
            [this, colour] { canvas_->SetBackColour(colour); });
    colours->addWidget(button);
  }
  auto* other = new QToolButton;
  other->setObjectName("OtherColour");
  other->setText(QStringLiteral("他の色..."));
  other->setToolTip(QStringLiteral("描く色を自由に選びます。カラーコードはマイナスの数になります"));
  connect(other, &QToolButton::clicked, this, &PainterWindow::ChooseOtherColour);
  colours->addWidget(other);
  colours->addSeparator();
  colours_ = new QLabel;
  colours_->setObjectName("CurrentColours");
  colours_->setTextFormat(Qt::RichText);
  colours_->setToolTip(QStringLiteral("DOT・LIN・BOX の「カラーコード」に書く数です"));
  colours->addWidget(colours_);
  // Must follow the creation of colours_, which it writes to.
  ShowColours();
}

// Shows each colour's swatch with the code from paint::ColourCode, the number the dialogs expect.
void PainterWindow::ShowColours() {
  const QRgb fore = canvas_->foreColour(), back = canvas_->backColour();
  colours_->setText(QStringLiteral("&nbsp;描く色 %1 コード %2&nbsp;&nbsp;&nbsp;背景色 %3 コード %4")
                        .arg(SwatchHtml(fore), paint::ColourCode(fore), SwatchHtml(back), paint::ColourCode(back)));
}

void PainterWindow::ShowTitle() {
  const QString name = path_.isEmpty() ? QStringLiteral("無題") : QFileInfo(path_).fileName();
  // "[*]" is Qt's placeholder for the modified mark, shown only while setWindowModified(true) is
  // in force.
  setWindowTitle(QStringLiteral("%1[*] - %2").arg(name, kTitle));
  setWindowModified(IsModified());
}

void PainterWindow::FitZoom() {
  // The room the window gives the picture once it is shown at its usual size.
  auto* scroll = static_cast<QScrollArea*>(centralWidget());
  // Before the window is shown the viewport has no real size, so a fixed room is assumed; the
  // 8-pixel margin keeps the fitted picture clear of the scroll bars.
  const QSize room = isVisible() ? scroll->viewport()->size() : QSize(560, 400);
  canvas_->FitZoom(room - QSize(8, 8));
}

void PainterWindow::ShowSize() {
  const QSize s = canvas_->PictureSize();
  size_->setText(QStringLiteral("%1 × %2").arg(s.width()).arg(s.height()));
}

// The new picture is filled with the current background colour, and path_ is cleared after
// loading, so the next Save asks for a name.
void PainterWindow::StartNew(QSize size) {
  canvas_->Load(paint::NewPicture(size, canvas_->backColour()));
  FitZoom();
  path_.clear();
  ShowTitle();
  ShowSize();
}

// True only when the path's directory is folder_ itself: with folder_ "pics", "pics/a.bmp" counts
// but "pics/sub/a.bmp" does not; an empty folder_ never counts.
bool PainterWindow::InFolder(const QString& path) const {
  return !folder_.isEmpty() && QFileInfo(path).absolutePath() == QFileInfo(folder_).absoluteFilePath();
}

// Both routes read at most kMaxBitmapFileBytes.
Result<QByteArray> PainterWindow::ReadFile(const QString& path) const {
  if (InFolder(path)) return platform::ReadFolderFile(folder_, QFileInfo(path).fileName(), kMaxBitmapFileBytes);
  return platform::ReadPickedFile(path, kMaxBitmapFileBytes);
}

Status PainterWindow::WriteFile(const QString& path, const QByteArray& bytes) const {
  if (InFolder(path)) return platform::WriteFolderFile(folder_, QFileInfo(path).fileName(), bytes);
  return platform::WritePickedFile(path, bytes);
}

// Nothing on the canvas changes unless the bytes are read and decoded; a decoding error names the
// file in native separators.
Status PainterWindow::LoadPath(const QString& path) {
  const Result<QByteArray> bytes = ReadFile(path);
  if (!bytes) return bytes.status();
  const Result<QImage> picture = paint::PictureFromBytes(*bytes);
  if (!picture) return Error{picture.message() + QStringLiteral(": ") + QDir::toNativeSeparators(path)};
  canvas_->Load(*picture);
  FitZoom();
  // Another kind of picture is saved as a bitmap under a name the user gives.
  path_ = path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive) ? path : QString();
  ShowTitle();
  ShowSize();
  return Ok();
}

bool PainterWindow::OpenPath(const QString& path) {
  const Status loaded = LoadPath(path);
  if (!loaded) ui_.Message(this, loaded.message());
  return loaded.ok();
}

// When no file is there, path_ is set after StartNew (which clears it), so the first Save writes
// to `path` without asking.
Status PainterWindow::StartOn(const QString& path) {
  if (QFileInfo::exists(path)) return LoadPath(path);
  StartNew(kUsualSize);
  path_ = path;
  ShowTitle();
  return Ok();
}

// True means the caller may go on: no changes, changes discarded, or a save that succeeded; a
// failed or cancelled save returns false.
bool PainterWindow::AskToSaveChanges() {
  canvas_->PutDown();  // pasted pixels count as a change
  if (!IsModified()) return true;
  switch (ui_.AskToSave(this)) {
    case PainterSaveAnswer::kSave: return Save();
    case PainterSaveAnswer::kDiscard: return true;
    case PainterSaveAnswer::kCancel: return false;
  }
  // Reached only by a value outside the three enumerators, and then nothing is lost.
  return false;
}

void PainterWindow::New() {
  if (!AskToSaveChanges()) return;
  const std::optional<QSize> size = ui_.AskSize(this, QStringLiteral("新しい画像"), canvas_->PictureSize());
  // The size is checked again here, so a PainterUi that returns an out-of-range size leaves the
  // picture as it is.
  if (size && paint::FitsSize(*size)) StartNew(*size);
}

void PainterWindow::Open() {
  if (!AskToSaveChanges()) return;
  const QString path = ui_.OpenFileName(this, folder_);
  if (!path.isEmpty()) OpenPath(path);
}

// An encoding failure and a write failure are reported the same way; saved_name_ changes only for
// files written directly into folder_.
bool PainterWindow::WritePicture(const QString& path, const QImage& picture) {
  const Result<QByteArray> bytes = paint::BitmapBytes(picture);
  const Status written = bytes ? WriteFile(path, *bytes) : bytes.status();
  if (!written) {
    ui_.Message(this, written.message());
    return false;
  }
  if (InFolder(path)) saved_name_ = QFileInfo(path).fileName();
  return true;
}

bool PainterWindow::Save() {
  // An unnamed picture is saved through SaveAs, whose result is returned as this one's.
  if (path_.isEmpty()) return SaveAs();
  if (!WritePicture(path_, canvas_->Picture())) return false;
  // Marking the stack clean emits cleanChanged, which clears the modified mark in the title.
  undo_.setClean();
  ShowTitle();
  return true;
}

bool PainterWindow::SaveAs() {
  // Unnamed pictures are offered "picture.bmp" in folder_.
  const QString suggested = path_.isEmpty() ? QDir(folder_).filePath(QStringLiteral("picture.bmp")) : path_;
  QString path = ui_.SaveFileName(this, suggested);
  if (path.isEmpty()) return false;
  // A name typed without a suffix gets ".bmp", so "cat" becomes "cat.bmp"; a name with another
  // suffix is kept as typed.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");
  if (!WritePicture(path, canvas_->Picture())) return false;
  path_ = path;
  undo_.setClean();
  ShowTitle();
  return true;
}

void PainterWindow::MakeMask() {
  const QImage sprite = canvas_->Picture();
  const QRgb background = canvas_->backColour();
  const QImage mask = paint::MaskOf(sprite, background);
  // A mask equal to a picture filled entirely with 0xFF000000 counts as having no background
  // pixels, and the message names the code of the current background colour.
  if (mask == paint::NewPicture(mask.size(), 0xFF000000)) {
    ui_.Message(this, QStringLiteral("画像に背景色（カラーコード %1）の部分がありません。\n"
                                     "背景の色を右クリックかスポイトの右ボタンで背景色にしてから作ってください。")
                          .arg(paint::ColourCode(background)));
    return;
  }
  // The mask is offered next to the picture with "mask.bmp" after its base name: "pics/ship.bmp"
  // gives "pics/shipmask.bmp", and an unnamed picture gives "picturemask.bmp" in folder_.
  const QFileInfo sprite_file(path_.isEmpty() ? QDir(folder_).filePath(QStringLiteral("picture.bmp")) : path_);
  QString path =
      ui_.SaveFileName(this, sprite_file.dir().filePath(sprite_file.completeBaseName() + QStringLiteral("mask.bmp")));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".bmp");
  if (!WritePicture(path, mask)) return;
  QString text = QStringLiteral(
                     "マスク %1 を保存しました。\n"
                     "PUT で同じ座標に、マスクを AND、この画像を OR の順に表示すると、"
                     "背景色の部分が透けて見えます。")
                     .arg(QFileInfo(path).fileName());
  // Alpha is masked off; any background other than black is replaced with black through an
  // undoable step, so the picture shows as modified and needs saving.
  if ((background & 0xFFFFFF) != 0) {
    // OR lets the screen show through black pixels only.
    canvas_->ReplacePicture(paint::SpriteForMask(sprite, background), QStringLiteral("背景を黒に"));
    text += QStringLiteral("\nOR で重ねられるように、この画像の背景色を黒にしました。この画像も保存してください。");
  }
  ui_.Message(this, text);
}

void PainterWindow::Undo() {
  if (canvas_->Busy()) return;
  // A floating paste is committed first so it becomes a step of its own instead of being lost by
  // the undo.
  canvas_->PutDown();
  undo_.undo();
}

void PainterWindow::Redo() {
  if (canvas_->Busy()) return;
  canvas_->PutDown();
  undo_.redo();
}

void PainterWindow::Copy() { QApplication::clipboard()->setImage(canvas_->SelectedPixels()); }

void PainterWindow::Cut() {
  // Does nothing with an empty selection, so the clipboard keeps what it held.
  if (canvas_->Busy() || canvas_->Selection().isEmpty()) return;
  Copy();
  canvas_->DeleteSelection();
}

void PainterWindow::Paste() {
  if (canvas_->Busy()) return;
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) {
    ui_.Message(this, QStringLiteral("クリップボードに画像がありません"));
    return;
  }
  canvas_->Paste(image);
}

void PainterWindow::TurnPicture(paint::Turn turn) {
  const QImage picture = canvas_->Picture();
  // The turn is an undoable step with a caption, like any other edit.
  canvas_->ReplacePicture(paint::Turned(picture, turn), QStringLiteral("回転・反転"));
}

void PainterWindow::ResizeCanvas() {
  const std::optional<QSize> size = ui_.AskSize(this, QStringLiteral("キャンバスのサイズ"), canvas_->PictureSize());
  // A cancelled, out-of-range or unchanged size adds no undo step.
  if (!size || !paint::FitsSize(*size) || *size == canvas_->PictureSize()) return;
  const QImage picture = canvas_->Picture();
  canvas_->ReplacePicture(paint::ResizedCanvas(picture, *size, canvas_->backColour()),
                          QStringLiteral("キャンバスのサイズ"));
}

void PainterWindow::ChooseOtherColour() {
  const std::optional<QColor> colour = ui_.AskColour(this, QColor::fromRgb(canvas_->foreColour()));
  // A chosen colour that is not one of the eight gets a negative code, as the button's tip says.
  if (colour) canvas_->SetForeColour(colour->rgb());
}

// Ignoring the event keeps the window open; Closed is emitted only when the close goes ahead, and
// PaintModally's loop waits for that signal.
void PainterWindow::closeEvent(QCloseEvent* event) {
  if (!AskToSaveChanges()) {
    event->ignore();
    return;
  }
  event->accept();
  emit Closed();
}

std::optional<QString> PaintModally(QWidget* parent, const QString& folder, const QString& name, PainterUi& ui,
                                    const std::function<void(QWidget* painter)>& show_help) {
  // The window lives on the stack until this function returns, so it is never deleted while its
  // loop is still running.
  PainterWindow window(folder, ui, parent);
  // The help callback gets the painter window as the parent for whatever it shows.
  if (show_help) QObject::connect(&window, &PainterWindow::HelpRequested, &window, [&] { show_help(&window); });
  window.setWindowModality(Qt::ApplicationModal);
  if (name.isEmpty()) {
    // The size is asked before the window is shown; cancelling it returns at once without showing
    // the window.
    const std::optional<QSize> size = ui.AskSize(parent, QStringLiteral("新しい画像"), kUsualSize);
    if (!size || !paint::FitsSize(*size)) return std::nullopt;
    window.StartNew(*size);
  } else if (!window.OpenPath(QDir(folder).filePath(name))) {
    return std::nullopt;
  }
  // A local loop instead of exec(), because a QMainWindow has no modal exec; Closed ends the loop.
  QEventLoop loop;
  QObject::connect(&window, &PainterWindow::Closed, &loop, &QEventLoop::quit);
  window.show();
  loop.exec();
  // Nothing is returned unless a picture was written directly into the folder.
  if (window.savedName().isEmpty()) return std::nullopt;
  return window.savedName();
}
