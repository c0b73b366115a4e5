#include "editor/main_window.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include "app/game_export.h"
#include "app/game_file.h"
#include "app/game_folder.h"
#include "dialogs/dialog_table.h"
#include "dialogs/operand_reading.h"
#include "editor/asset_library.h"
#include "editor/check_window.h"
#include "editor/field_accessible.h"
#include "editor/field_keys.h"
#include "editor/find_bar.h"
#include "editor/help_window.h"
#include "editor/pad_check.h"
#include "editor/palette_keys.h"
#include "editor/panels.h"
#include "editor/paused_look.h"
#include "editor/paused_values.h"
#include "editor/sample_gallery.h"
#include "editor/splash.h"
#include "editor/task_field.h"
#include "editor/task_manager.h"
#include "editor/task_map.h"
#include "interpreter/presenter.h"
#include "interpreter/run_control.h"
#include "makers/painter_window.h"
#include "makers/sound_maker_window.h"
#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "model/program_file.h"
#include "platform/folder_file.h"
#include "stage/run_window.h"

static void InitEditorResources() { Q_INIT_RESOURCE(editor); }

namespace {

const QString kDiscardWork = QStringLiteral("作業内容を全て削除しますか");
const QString kNoSuchFile = QStringLiteral("ファイルが存在しません");
const QString kFileGone = QStringLiteral("ファイルが削除されています");
const QString kSaveFailed = QStringLiteral("保存に失敗しました");
const QString kOverwrite = QStringLiteral("ファイルは既に存在します\r\n上書きしますか？");
const QString kFolderNotShown = QStringLiteral("Tavrinフォルダを開けません\r\n");

// The palette's twelve groups in button order.
const char* const kPaletteIcons[12] = {"basic", "variables", "flow",    "time",   "numbers", "strings",
                                       "data",  "output",    "drawing", "images", "input",   "sound"};

QIcon Icon(const QString& name) { return QIcon(QStringLiteral(":/icons/%1.svg").arg(name)); }

// Tool windows open beside the main window's right edge, kept on the screen.
void PlaceBeside(QWidget* tool, const QWidget* owner, int y) {
  QPoint at = owner->frameGeometry().topRight() + QPoint(8, y);
  if (const QScreen* screen = owner->screen()) {
    const QRect room = screen->availableGeometry();
    at.setX(std::min(at.x(), room.right() - tool->frameGeometry().width()));
    at.setY(std::min(at.y(), room.bottom() - tool->frameGeometry().height()));
  }
  tool->move(at);
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<EditorUi> ui, QWidget* parent)
    : QMainWindow(parent), tavrin_folder_(QCoreApplication::applicationDirPath()), ui_(std::move(ui)) {
  InitEditorResources();
  keys_.Install();
  if (!ui_) ui_ = MakeDesktopUi(this, [this] { return tavrin_folder_; });
  setObjectName("Window_Parent");
  setWindowIcon(Icon("logo"));
  resize(893, 599);
  setContextMenuPolicy(Qt::PreventContextMenu);  // toolbars are not for the user to hide

  mdi_ = new QMdiArea(this);
  mdi_->setBackground(palette().brush(QPalette::Dark));  // the application-workspace colour
  // A window that becomes active beside the maximised field (a run's
  // panels) stays a normal window.
  mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  setCentralWidget(mdi_);
  // The panels hear of a run's changes at most once a frame.
  variables_.AnnounceEvery(kPanelAnnounceMs);
  data_.AnnounceEvery(kPanelAnnounceMs);
  field_window_ = new TaskFieldWindow(document_, [this] { ui_->Beep(); });
  InstallFieldAccessibility(*field(), document_);
  field_keys_ = new FieldKeys(
      *field(), document_, [this](const QString& text) { ShowKeyHint(text); }, [this] { ui_->Beep(); });
  field_window_->setWindowIcon(windowIcon());
  mdi_->addSubWindow(field_window_);
  field_window_->setGeometry(0, 0, 600, 420);
  field_window_->show();
  field()->on_select = [this](int slot) { ShowPaletteFor(slot); };
  field()->on_drop_on_link = [this](int slot, int from) { return document_.InsertIntoLink(slot, from); };
  connect(&document_, &ProgramDocument::selectionChanged, this, [this](int slot) {
    if (slot < 0) SetPaletteShown(false);  // nothing selected: nothing to choose for
  });
  field()->on_open = [this](int slot) { EditTask(slot); };
  field()->has_breakpoint = [this](int slot) { return ShownBreakpoints().Contains(slot); };
  // The run window is the active one while a run is paused: the field's
  // tips still show there.
  field()->setAttribute(Qt::WA_AlwaysShowToolTips);
  field()->tip_lines = [this](const QString& text) {
    RunWindow* run_window = document_.Running() ? findChild<RunWindow*>() : nullptr;
    return run_window && run_window->control().paused() ? PausedValueLines(text, variables_) : QStringList();
  };

  BuildMenus();
  BuildToolbar();
  BuildPalette();
  BuildFind();
  // The arrow a toolbar shows when its buttons do not fit, named for a screen reader.
  for (QToolBar* bar : {toolbar_, palette_})
    for (auto* more : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
      more->setAccessibleName(QStringLiteral("ほかのボタン"));

  SetSaveEnabled(false);
  SetPaletteShown(false);
  connect(&document_, &ProgramDocument::pathChanged, this, &MainWindow::TitleRefresh);
  connect(&document_, &ProgramDocument::modifiedChanged, this, &QWidget::setWindowModified);
  connect(&document_, &ProgramDocument::shownProgramChanged, this, &MainWindow::ShowRunProgram);
  QUndoStack& undo = document_.undoStack();
  // An edit ends the shown run-time error; a stack started afresh (Open,
  // New, a restored copy) can bring no deleted task back.
  connect(&undo, &QUndoStack::indexChanged, this, [this, &undo] {
    if (undo.count() == 0) breakpoints_.ForgetAside();
    if (!document_.Running()) ClearRunError();
  });
  // A task that goes away takes its breakpoint aside; undo brings both back.
  connect(&document_, &ProgramDocument::edited, this, [this](int index, bool replayed) {
    if (!breakpoints_.FollowEdit(document_.tasks(), index, replayed)) return;
    field()->BreakpointsChanged();
    if (task_map_) task_map_->Refresh();
  });
  auto follow_stack = [this, &undo] {
    undo_action_->setEnabled(undo.canUndo());
    undo_tool_->setEnabled(undo.canUndo());
    redo_action_->setEnabled(undo.canRedo());
    redo_tool_->setEnabled(undo.canRedo());
  };
  connect(&undo, &QUndoStack::canUndoChanged, this, follow_stack);
  connect(&undo, &QUndoStack::canRedoChanged, this, follow_stack);
  follow_stack();
  TitleRefresh();
  field()->setFocus();  // the keys work the field from the start
}

// The title ends in Qt's unsaved mark: "*" while the program is unsaved. A
// "[*]" inside the path itself is doubled, which Qt shows as it stands.
void MainWindow::TitleRefresh() {
  QString path = program_.path();
  path.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
  setWindowTitle(QStringLiteral("Quobble【 Tavrin 】 - ") + path + QStringLiteral("[*]"));
  setWindowModified(document_.Modified());
}

// The windows that show the program go before the program itself.
MainWindow::~MainWindow() {
  delete task_map_;
  delete task_manager_;
  delete mdi_;
}

TaskField* MainWindow::field() const { return field_window_->field(); }

QAction* MainWindow::Action(const QString& name) const { return findChild<QAction*>(name); }

bool MainWindow::PaletteShown() const { return !palette_->isHidden(); }

bool MainWindow::AutoRefresh() const { return auto_refresh_action_->isChecked(); }

void MainWindow::BuildMenus() {
  struct Item {
    const char* menu;  // a new menu starts where this is set
    const char* menu_caption;
    const char* name;  // nullptr: a separator
    const char* caption;
    QKeySequence shortcut;
    void (MainWindow::*command)();
    QAction* MainWindow::*kept = nullptr;  // the member that holds the action, if any
  };
  const Item items[] = {
      {"L1_File", "ﾌｧｲﾙ(&F)", "L2_New", "新規作成(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), &MainWindow::New},
      {nullptr, nullptr, "L2_Open", "開く(&O)...", QKeySequence(Qt::Key_F1), &MainWindow::Open},
      {nullptr, nullptr, "L2_Save", "上書き保存(&S)", QKeySequence(Qt::Key_F6), &MainWindow::Save,
       &MainWindow::save_action_},
      {nullptr, nullptr, "L2_SaveAS", "名前を付けて保存(&A)...", QKeySequence(Qt::Key_F12), &MainWindow::SaveAs},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "L2_OpenFolder", "Tavrinフォルダを開く(&D)", {}, &MainWindow::OpenTavrinFolder},
      {nullptr, nullptr, "L2_ImportGame", "ゲームを読み込む(&I)...", {}, &MainWindow::ImportGame},
      {nullptr, nullptr, "L2_ExportGame", "ゲームを書き出す(&E)...", {}, &MainWindow::ExportGame},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "L2_Exit", "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", {}, nullptr, &MainWindow::exit_action_},
      {"L1_Edit", "編集(&E)", "L2_Undo", "元に戻す(&U)", QKeySequence(Qt::CTRL | Qt::Key_Z), &MainWindow::Undo,
       &MainWindow::undo_action_},
      {nullptr, nullptr, "L2_Redo", "やり直し(&Y)", QKeySequence(Qt::CTRL | Qt::Key_Y), &MainWindow::Redo,
       &MainWindow::redo_action_},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "L2_Cut", "切り取り(&T)", QKeySequence(Qt::CTRL | Qt::Key_X), &MainWindow::Cut},
      {nullptr, nullptr, "L2_Copy", "コピー(&C)", QKeySequence(Qt::CTRL | Qt::Key_C), &MainWindow::Copy},
      {nullptr, nullptr, "L2_Paste", "貼り付け(&P)", QKeySequence(Qt::CTRL | Qt::Key_V), &MainWindow::Paste},
      {nullptr, nullptr, "L2_Duplicate", "複製(&K)", QKeySequence(Qt::CTRL | Qt::Key_D), &MainWindow::Duplicate},
      {nullptr, nullptr, "L2_SelectAll", "すべて選択(&S)", QKeySequence(Qt::CTRL | Qt::Key_A), &MainWindow::SelectAll},
      {nullptr, nullptr, "L2_SelectChains", "チェーンを選択(&G)", {}, &MainWindow::SelectChains},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "L2_StateADD", "命令の追加(&A)", QKeySequence(Qt::SHIFT | Qt::Key_Insert),
       &MainWindow::AddTask},
      {nullptr, nullptr, "L2_StateADDAfter", "選択したタスクの後に追加(&I)", QKeySequence(Qt::Key_Insert),
       &MainWindow::AddTaskAfter},
      {nullptr, nullptr, "L2_StateDEL", "命令を削除する(&D)", QKeySequence(Qt::SHIFT | Qt::Key_Delete),
       &MainWindow::DeleteTask},
      {nullptr, nullptr, "L2_DeleteAndJoin", "削除してつなぐ(&J)", QKeySequence(Qt::CTRL | Qt::Key_Delete),
       &MainWindow::DeleteAndJoin},
      {nullptr, nullptr, "L2_JointOFF", "ｼﾞｮｲﾝﾄを外す(&R)", QKeySequence(Qt::Key_Delete), &MainWindow::RemoveJoint},
      {nullptr, nullptr, "L2_Link", "つなぐ(&L)", QKeySequence(Qt::CTRL | Qt::Key_L), &MainWindow::StartLink},
      {nullptr, nullptr, "L2_PaletteFocus", "命令パレットへ移る(&E)", QKeySequence(Qt::Key_F2),
       &MainWindow::FocusPalette},

      {nullptr, nullptr, "L2_Tidy", "整列(&O)", {}, &MainWindow::Tidy},
      {"L1_View", "表示(&V)", "L2_ShowAll", "全体を表示(&H)", QKeySequence(Qt::Key_Home), &MainWindow::ShowAll},
      {"L1_Panel", "ﾊﾟﾈﾙ(&P)", "L2_TaskMap", "ﾀｽｸﾏｯﾌﾟ(&M)", QKeySequence(Qt::Key_F3), &MainWindow::OpenTaskMap},
      {nullptr, nullptr, "L2_TaskManager", "ﾀｽｸ管理(&T)", QKeySequence(Qt::Key_F4), &MainWindow::OpenTaskManager},
      {"L1_Run", "実行(&R)", "L2_Start", "開始(&S)", QKeySequence(Qt::Key_F5), &MainWindow::Start,
       &MainWindow::start_action_},
      {nullptr, nullptr, "L2_RunToHere", "ここまで実行(&H)", QKeySequence(Qt::CTRL | Qt::Key_F10),
       &MainWindow::RunToHere},
      {nullptr, nullptr, "L2_Check", "確認(&K)...", QKeySequence(Qt::Key_F7), &MainWindow::CheckTasks},
      {nullptr, nullptr, "L2_AutoRefresh", "画面の自動更新", {}, nullptr, &MainWindow::auto_refresh_action_},
      {nullptr, nullptr, nullptr, nullptr, {}, nullptr},
      {nullptr, nullptr, "L2_Breakpoint", "ブレークポイントの切り替え(&B)", QKeySequence(Qt::Key_F9),
       &MainWindow::ToggleBreakpoint},
      {"L1_Tools", "ツール(&T)", "L2_Painter", "ビットマップエディタ(&B)...", {}, &MainWindow::OpenPainter},
      {nullptr, nullptr, "L2_SoundMaker", "効果音メーカー(&S)...", {}, &MainWindow::OpenSoundMaker},
      {nullptr, nullptr, "L2_AssetLibrary", "素材ライブラリ(&L)...", {}, &MainWindow::OpenAssetLibrary},
      {nullptr, nullptr, "L2_PadCheck", "ゲームパッドの確認(&G)...", {}, &MainWindow::OpenPadCheck},
  };
  QMenu* menu = nullptr;
  for (const Item& item : items) {
    if (item.menu) {
      menu = menuBar()->addMenu(QString::fromUtf8(item.menu_caption));
      menu->setObjectName(item.menu);
    }
    if (!item.name) {
      menu->addSeparator()->setObjectName("mnuSeparator");
      continue;
    }
    QAction* action = menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    action->setShortcut(item.shortcut);
    if (item.command) connect(action, &QAction::triggered, this, item.command);
    if (item.kept) this->*item.kept = action;
  }
  connect(exit_action_, &QAction::triggered, this, &QWidget::close);
  redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // The usual desktop keys beside the program's own, which the menu shows.
  const struct {
    const char* name;
    QKeySequence extra;
  } extra_keys[] = {
      {"L2_Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"L2_Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"L2_SaveAS", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
  };
  for (const auto& key : extra_keys) {
    QAction* action = menuBar()->findChild<QAction*>(key.name);
    action->setShortcuts({action->shortcut(), key.extra});
  }
  // The task field's zoom: a property of the view, neither saved nor undone.
  const struct {
    const char* name;
    const char* caption;
    QList<QKeySequence> keys;
    void (TaskField::*zoom)();
  } zoom_items[] = {
      {"L2_ZoomIn",
       "拡大(&I)",
       {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       &TaskField::ZoomIn},
      {"L2_ZoomOut", "縮小(&O)", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, &TaskField::ZoomOut},
      {"L2_ZoomReset", "100%で表示(&Z)", {QKeySequence(Qt::CTRL | Qt::Key_0)}, nullptr},
  };
  QMenu* view_menu = menuBar()->findChild<QMenu*>("L1_View");
  for (const auto& item : zoom_items) {
    QAction* action = view_menu->addAction(QString::fromUtf8(item.caption));
    action->setObjectName(item.name);
    action->setShortcuts(item.keys);
    connect(action, &QAction::triggered, this, [this, zoom = item.zoom] {
      if (zoom)
        (field()->*zoom)();
      else
        field()->SetZoom(1.0);
    });
  }
  auto_refresh_action_->setCheckable(true);
  auto_refresh_action_->setChecked(true);
  AddHelpMenu(
      this,
      [this] {
        const int slot = document_.Selected();
        return slot < 0 ? QString() : program_.tasks[slot].text.left(3);
      },
      ui_->prompter(), [this] { return tavrin_folder_; }, [this] { OpenSample(); });
}

void MainWindow::BuildToolbar() {
  toolbar_ = addToolBar(QStringLiteral("Toolbar1"));
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setIconSize(QSize(24, 24));
  struct Button {
    const char* key;  // nullptr: a separator
    const char* icon;
    const char* tip;
    void (MainWindow::*command)();
    QAction* MainWindow::*kept = nullptr;  // the member that holds the action, if any
  };
  const Button buttons[] = {
      {"Tool_New", "new", "新規作成", &MainWindow::New},
      {"Tool_Open", "open", "開く", &MainWindow::Open},
      {"Tool_Save", "save", "上書き保存", &MainWindow::Save, &MainWindow::save_tool_},
      {nullptr, nullptr, nullptr, nullptr},
      {"Tool_StateADD", "add", "命令の追加", &MainWindow::AddTask},
      {"Tool_StateDEL", "delete", "命令を削除する", &MainWindow::DeleteTask},
      {"Tool_JointOFF", "joint_off", "ｼﾞｮｲﾝﾄを外す", &MainWindow::RemoveJoint},
      {nullptr, nullptr, nullptr, nullptr},
      {"Tool_Undo", "undo", "元に戻す", &MainWindow::Undo, &MainWindow::undo_tool_},
      {"Tool_Redo", "redo", "やり直し", &MainWindow::Redo, &MainWindow::redo_tool_},
      {nullptr, nullptr, nullptr, nullptr},
      {"Tool_Start", "start", "開始", &MainWindow::Start},
      {nullptr, nullptr, nullptr, nullptr},
      {"Tool_TaskMap", "task_map", "ﾀｽｸﾏｯﾌﾟ", nullptr, &MainWindow::task_map_tool_},
      {"Tool_TaskManager", "task_manager", "ﾀｽｸ管理", nullptr, &MainWindow::task_manager_tool_},
  };
  for (const Button& b : buttons) {
    if (!b.key) {
      toolbar_->addSeparator();
      continue;
    }
    QAction* action = toolbar_->addAction(Icon(b.icon), QString::fromUtf8(b.tip));
    action->setObjectName(b.key);
    action->setToolTip(QString::fromUtf8(b.tip));
    if (b.command) connect(action, &QAction::triggered, this, b.command);
    if (b.kept) this->*b.kept = action;
  }
  // Not to be pressed while a run goes, like the menu's 開始.
  connect(start_action_, &QAction::enabledChanged, Action("Tool_Start"), &QAction::setEnabled);
  // Two-state buttons: the button has already toggled when its click arrives.
  task_map_tool_->setCheckable(true);
  connect(task_map_tool_, &QAction::triggered, this, [this](bool pressed) {
    if (pressed)
      OpenTaskMap();
    else if (task_map_)
      task_map_->close();
  });
  task_manager_tool_->setCheckable(true);
  connect(task_manager_tool_, &QAction::triggered, this, [this](bool pressed) {
    if (pressed)
      OpenTaskManager();
    else if (task_manager_)
      task_manager_->close();
  });
}

void MainWindow::BuildPalette() {
  palette_ = new QToolBar(QStringLiteral("Toolbar2"), this);
  palette_->setObjectName("Toolbar2");
  palette_->setMovable(false);
  palette_->setIconSize(QSize(24, 24));
  addToolBar(Qt::BottomToolBarArea, palette_);
  QMenu* menus[12] = {};
  for (int b = 0; b < 12; ++b) {
    auto* button = new QToolButton(palette_);
    button->setObjectName(QStringLiteral("Palette%1").arg(b + 1));
    button->setIcon(Icon(kPaletteIcons[b]));
    // A press on the icon opens the menu of instructions as one on the
    // arrow does. (The arrow stays a part of its own, so that a screen
    // reader finds the menu under the button without opening it.)
    button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(button, &QToolButton::pressed, button, &QToolButton::showMenu);
    button->setToolTip(HelpText(PaletteGroupNames()[size_t(b)]));
    button->setAccessibleName(button->toolTip());
    menus[b] = new QMenu(button);
    menus[b]->setToolTipsVisible(true);
    button->setMenu(menus[b]);
    palette_->addWidget(button);
  }
  for (const InstructionInfo& info : Catalogue()) {
    const int b = info.palette_button - 1;
    if (b < 0 || b >= 12) continue;
    QAction* item = menus[b]->addAction(info.palette_item);
    item->setData(info.mnemonic);
    item->setObjectName(QStringLiteral("Palette_") + info.mnemonic);
    if (const InstructionHelp* help = FindInstructionHelp(info.mnemonic)) item->setToolTip(HelpText(help->summary));
    const QString mnemonic = info.mnemonic;
    connect(item, &QAction::triggered, this, [this, mnemonic] { PaletteChoice(mnemonic); });
  }
  // A screen reader names each button by its group and lists its instructions.
  for (QMenu* menu : menus) {
    QStringList items;
    for (const QAction* item : menu->actions()) items << item->text();
    menu->parentWidget()->setAccessibleDescription(QStringLiteral("命令のメニュー：") +
                                                   items.join(QStringLiteral("、")));
  }
  palette_keys_ = new PaletteKeys(*palette_, [this] { field()->setFocus(Qt::OtherFocusReason); });
}

// ---- Find and replace ----

// The find bar stands at the bottom with the palette. While it is open F3
// goes to the next match; closed, F3 opens the task map as ever.
void MainWindow::BuildFind() {
  find_bar_ = new FindBar(document_, *ui_, this);
  addToolBarBreak(Qt::BottomToolBarArea);
  addToolBar(Qt::BottomToolBarArea, find_bar_);
  find_bar_->show_match = [this](int slot) {
    document_.Select(slot);
    ShowPaletteFor(slot);
    field()->ShowTask(slot);
  };
  field()->is_found = [this](int slot) { return find_bar_->IsFound(slot); };
  connect(find_bar_, &FindBar::marksChanged, this, [this] {
    field()->FoundChanged();
    if (task_map_) task_map_->Refresh();
  });
  struct Command {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    void (FindBar::*run)();
  };
  const Command commands[] = {
      {"L2_Find", "検索(&F)...", QKeySequence(Qt::CTRL | Qt::Key_F), &FindBar::OpenFind},
      {"L2_FindNext", "次を検索(&N)", QKeySequence(Qt::Key_F3), &FindBar::FindNext},
      {"L2_FindPrevious", "前を検索(&V)", QKeySequence(Qt::SHIFT | Qt::Key_F3), &FindBar::FindPrevious},
      {"L2_Replace", "置換(&H)...", QKeySequence(Qt::CTRL | Qt::Key_H), &FindBar::OpenReplace},
  };
  QMenu* edit = menuBar()->findChild<QMenu*>("L1_Edit");
  edit->addSeparator()->setObjectName("mnuSeparator");
  for (const Command& c : commands) {
    QAction* action = edit->addAction(QString::fromUtf8(c.caption));
    action->setObjectName(c.name);
    action->setShortcut(c.shortcut);
    connect(action, &QAction::triggered, find_bar_, c.run);
  }
  // F3 belongs to one command at a time.
  auto give_f3 = [this](bool open) {
    Action("L2_FindNext")->setShortcut(open ? QKeySequence(Qt::Key_F3) : QKeySequence());
    Action("L2_TaskMap")->setShortcut(open ? QKeySequence() : QKeySequence(Qt::Key_F3));
  };
  connect(find_bar_, &FindBar::openChanged, this, [this, give_f3](bool open) {
    give_f3(open);
    if (!open) field()->setFocus(Qt::OtherFocusReason);  // back to the field
  });
  give_f3(false);
}

void MainWindow::SetSaveEnabled(bool enabled) {
  save_action_->setEnabled(enabled);
  save_tool_->setEnabled(enabled);
}

void MainWindow::SetPaletteShown(bool shown) { palette_->setVisible(shown); }

void MainWindow::ShowPaletteFor(int slot) {
  if (slot < 0 || slot >= kSlotCount) return SetPaletteShown(false);
  const QString& text = program_.tasks[slot].text;
  SetPaletteShown(text != kStartText && text != kJointText);
}

// ---- File commands ----

bool MainWindow::MayDiscardChanges() {
  if (!document_.Modified()) return true;
  switch (ui_->AskToSave(this)) {
    case SaveAnswer::Save: return save_action_->isEnabled() ? SaveFile() : SaveFileAs();  // no file yet: Save As
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
  }
  return false;
}

bool MainWindow::MayReplaceProgram() {
  if (document_.Modified()) return MayDiscardChanges();
  return ui_->prompter().Ask(kAppTitle, kDiscardWork);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Each open painter asks about its own unsaved picture first.
  for (PainterWindow* painter : findChildren<PainterWindow*>(Qt::FindDirectChildrenOnly)) {
    if (!painter->close()) {
      event->ignore();
      return;
    }
  }
  if (!MayDiscardChanges()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void MainWindow::New() {
  if (!MayReplaceProgram()) return;
  document_.New();
  variables_.Clear();  // the last run's values belong to the program that went
  data_.Clear();
  SetSaveEnabled(false);
  SetPaletteShown(false);
  breakpoints_.Load(Program::kUntitled);
  ClearRunError();
  field()->BreakpointsChanged();
}

void MainWindow::Open() {
  const QString path = ui_->OpenFileName(this);
  if (path.isEmpty()) return;
  Prompter& prompter = ui_->prompter();
  if (!QFileInfo::exists(path)) {
    prompter.Message(kAppTitle, kNoSuchFile);
    return;
  }
  if (!MayReplaceProgram()) return;
  if (!QFileInfo::exists(path)) {
    prompter.Message(kAppTitle, kFileGone);
    return;
  }
  LoadProgram(path);
}

void MainWindow::OpenPadCheck() {
  // One window, brought to the front when it is open already.
  if (!pad_check_) {
    pad_check_ = new PadCheckWindow(platform::PadMappingsFolder(), this);
    pad_check_->setAttribute(Qt::WA_DeleteOnClose);
  }
  pad_check_->show();
  pad_check_->raise();
  pad_check_->activateWindow();
}

void MainWindow::CheckTasks() {
  if (document_.Running()) return;
  auto check_now = [this] {
    platform::DiskFolder folder(tavrin_folder_);
    return CheckProgram(document_.tasks(), NameInFolder(document_.path(), tavrin_folder_), folder);
  };
  // One window, filled afresh and brought to the front when it is open already.
  if (!check_window_) {
    check_window_ = new CheckWindow(this);
    check_window_->setAttribute(Qt::WA_DeleteOnClose);
    check_window_->on_recheck = [this] { CheckTasks(); };
    check_window_->on_choose = [this](const Finding& finding) {
      if (document_.Running()) return;
      if (!finding.program.isEmpty()) {
        ui_->prompter().Message(
            kAppTitle,
            QStringLiteral("このタスクは連結先のプログラム [ %1 ] にあります。そのプログラムを開いてください")
                .arg(finding.program));
        return;
      }
      // The program may have changed since the check: a slot freed since is not shown.
      if (document_.tasks()[finding.slot].Free()) return;
      document_.Select(finding.slot);
      ShowPaletteFor(finding.slot);
      field()->ShowTask(finding.slot);
    };
    // Another program opened (or this one saved under a name): its rows would
    // name the wrong tasks, so the list is made again.
    connect(&document_, &ProgramDocument::pathChanged, check_window_, [this, check_now] {
      if (!document_.Running()) check_window_->Show(check_now());
    });
  }
  check_window_->Show(check_now());
  check_window_->show();
  check_window_->raise();
  check_window_->activateWindow();
}

void MainWindow::OpenSample() {
  // The sample is copied into Tavrin's folder first; the copy then opens as
  // Open would open it.
  ShowSampleGallery(this, tavrin_folder_, ui_->prompter(), [this](const QString& copy) {
    if (MayReplaceProgram()) LoadProgram(copy);
  });
}

void MainWindow::OpenSoundMaker() {
  if (auto* open = findChild<makers::SoundMakerWindow*>()) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* maker = new makers::SoundMakerWindow(tavrin_folder_, ui_->prompter(), nullptr, this);
  maker->setAttribute(Qt::WA_DeleteOnClose);
  connect(maker, &makers::SoundMakerWindow::HelpRequested, maker,
          [this, maker] { ShowToolHelp(maker, tavrin_folder_, QStringLiteral("sound_maker")); });
  maker->show();
}

void MainWindow::OpenAssetLibrary() {
  if (auto* open = findChild<AssetLibrary*>()) {
    open->raise();
    open->activateWindow();
    return;
  }
  ShowAssetLibrary(this, tavrin_folder_, ui_->prompter());
}

void MainWindow::OpenAtStart(const QString& path) {
  if (!QFileInfo::exists(path)) {
    ui_->prompter().Message(kAppTitle, kNoSuchFile);
    return;
  }
  if (!MayDiscardChanges()) return;
  LoadProgram(QFileInfo(path).absoluteFilePath());
}

Status MainWindow::RestoreProgram(const QByteArray& bytes, const QString& path) {
  TRY(document_.Restore(bytes, path));
  // Save writes the file the copy was edited as.
  SetSaveEnabled(program_.path() != Program::kUntitled);
  SetPaletteShown(false);
  breakpoints_.Load(program_.path());
  field()->BreakpointsChanged();
  return Ok();
}

void MainWindow::LoadProgram(const QString& path) {
  // The file is read before anything else changes, so a refused file leaves
  // the program, its path and Save as they were.
  if (const Status read = document_.Load(path); !read.ok()) {
    ui_->prompter().Message(kAppTitle, read.message());
    return;
  }
  variables_.Clear();
  data_.Clear();
  SetSaveEnabled(true);
  SetPaletteShown(false);
  breakpoints_.Load(path);
  ClearRunError();
  field()->BreakpointsChanged();
}

void MainWindow::OpenTavrinFolder() {
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(tavrin_folder_)))
    ui_->prompter().Message(kAppTitle, kFolderNotShown + QDir::toNativeSeparators(tavrin_folder_));
}

void MainWindow::ImportGame() {
  const QString path = ui_->OpenGameName(this);
  if (path.isEmpty()) return;
  Prompter& prompter = ui_->prompter();
  // The game is checked whole before the program is put at risk.
  const Result<Game> game = ReadGameFile(path);
  if (!game.ok()) {
    prompter.Message(kAppTitle, game.message());
    return;
  }
  if (!MayReplaceProgram()) return;
  const Result<QStringList> imported = ::ImportGame(*game, tavrin_folder_, [&prompter](const QString& name) {
    return prompter.Choose(kAppTitle, QStringLiteral("Tavrinフォルダにはもう「%1」があります。").arg(name),
                           QStringLiteral("上書き"), QStringLiteral("スキップ"));
  });
  if (!imported.ok()) {
    prompter.Message(kAppTitle, imported.message());
    return;
  }
  LoadProgram(QDir(tavrin_folder_).filePath(game->manifest.start));
}

void MainWindow::ExportGame() {
  if (document_.Running()) return;
  // The game and its start program take the program's name.
  const QString program_name = NameInFolder(program_.path(), tavrin_folder_);
  const QString base =
      program_.path().isEmpty() ? QStringLiteral("game") : QFileInfo(program_.path()).completeBaseName();
  QString path = ui_->ExportGameName(this, base + QStringLiteral(".tvrgame"));
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".tvrgame");
  GameManifest manifest;
  manifest.title = QFileInfo(path).completeBaseName();
  const QString start = program_name.isEmpty() ? manifest.title + QStringLiteral(".tvr") : program_name;
  const GameExport game = ::ExportGame(program_.tasks, start, tavrin_folder_, manifest, path);
  Prompter& prompter = ui_->prompter();
  if (!game.written.ok()) {
    prompter.Message(kAppTitle, game.written.message());
    if (!game.check.files.missing.empty()) CheckTasks();  // the list says which tasks name them
    return;
  }
  prompter.Message(kAppTitle, QStringLiteral("ゲームを書き出しました：%1\r\nファイルは %2 個です。")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(game.check.files.names.size() + (program_name.isEmpty() ? 1 : 0)));
}

void MainWindow::OpenPainter() {
  auto* painter = new PainterWindow(tavrin_folder_, *painter_ui_, this);
  painter->setAttribute(Qt::WA_DeleteOnClose);
  connect(painter, &PainterWindow::HelpRequested, painter,
          [this, painter] { ShowToolHelp(painter, tavrin_folder_, QStringLiteral("painter")); });
  painter->show();
}

bool MainWindow::SaveFile() {
  // Save writes the current program; it refuses when that file has gone.
  if (!QFileInfo::exists(program_.path())) {
    ui_->prompter().Message(kAppTitle, kSaveFailed);
    return false;
  }
  if (const Status written = document_.SaveTo(program_.path()); !written.ok()) {
    ui_->prompter().Message(kAppTitle, written.message());
    return false;
  }
  return true;
}

bool MainWindow::SaveFileAs() {
  QString path = ui_->SaveFileName(this);
  if (path.isEmpty()) return false;
  // A name typed without an extension gets the program files' own.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".tvr");
  if (QFileInfo::exists(path) && !ui_->prompter().Ask(kAppTitle, kOverwrite)) return false;
  // Only a written file becomes the current program.
  if (const Status written = document_.SaveTo(path); !written.ok()) {
    ui_->prompter().Message(kAppTitle, written.message());
    return false;
  }
  SetSaveEnabled(true);
  breakpoints_.MoveTo(path);  // the copy keeps the breakpoints
  return true;
}

// ---- Edit commands ----

void MainWindow::Undo() {
  if (document_.Running()) return;
  document_.undoStack().undo();
  if (document_.Selected() < 0) SetPaletteShown(false);  // the selected task went away
}

void MainWindow::Redo() {
  if (document_.Running()) return;
  document_.undoStack().redo();
  if (document_.Selected() < 0) SetPaletteShown(false);
}

// The new task is selected, so that the keys (Enter, つなぐ) and the
// palette work on it at once.
void MainWindow::AddTask() {
  const QPoint pointer = field()->mapFromGlobal(QCursor::pos());
  const QPointF looked_at = field()->rect().contains(pointer) ? QPointF(pointer) : QRectF(field()->rect()).center();
  // Wholly in view where the view is large enough, so the view need not move.
  const QRectF view = field()->VisibleArea();
  const QPointF centre = field()->ToField(looked_at);
  const double half_w = kBoxWidth / 2.0, half_h = kBoxHeight / 2.0;
  AddTaskAt(
      QPointF(std::clamp(centre.x(), view.left() + half_w, std::max(view.left() + half_w, view.right() - half_w)),
              std::clamp(centre.y(), view.top() + half_h, std::max(view.top() + half_h, view.bottom() - half_h))));
}

void MainWindow::AddTaskAt(std::optional<QPointF> centre) {
  const int slot = document_.tasks().FirstFreeSlot();
  document_.Add(ui_->prompter(), centre);
  if (slot < 0 || document_.tasks()[slot].Free()) return;
  document_.Select(slot);
  ShowPaletteFor(slot);
  field()->ShowTask(slot);
}

void MainWindow::AddTaskAfter() {
  const Result<int> added = document_.AddAfter(document_.Selected(), ui_->prompter());
  if (!added) {
    // Without a selection or after a joint there is nowhere to add; the
    // lack of a free slot has had its message.
    if (added.message().isEmpty()) ui_->Beep();
    return;
  }
  ShowPaletteFor(*added);
}

void MainWindow::DeleteTask() {
  if (document_.Delete(ui_->prompter())) SetPaletteShown(false);
}

void MainWindow::DeleteAndJoin() {
  if (document_.DeleteAndJoin(ui_->prompter())) SetPaletteShown(false);
}

void MainWindow::RemoveJoint() { document_.Detach(ui_->prompter()); }

// ---- Clipboard ----

namespace {
// Beside the plain text, the same text under a type of Tavrin's own.
const QString kTasksMime = QStringLiteral("application/x-tavrin-tasks");

void PutOnClipboard(const QString& text) {
  auto* mime = new QMimeData;
  mime->setText(text);
  mime->setData(kTasksMime, text.toUtf8());
  QGuiApplication::clipboard()->setMimeData(mime);
}
}  // namespace

void MainWindow::Copy() {
  const QString text = document_.CopyText();
  if (text.isEmpty()) {
    ui_->Beep();  // nothing selected, or only the start task or a joint
    return;
  }
  PutOnClipboard(text);
}

void MainWindow::Cut() {
  const Result<QString> cut = document_.Cut();
  if (!cut) {
    if (cut.message().isEmpty())
      ui_->Beep();
    else
      ui_->prompter().Message(kAppTitle, cut.message());
    return;
  }
  PutOnClipboard(*cut);
  if (document_.Selected() < 0) SetPaletteShown(false);
}

void MainWindow::Paste() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  QString text;
  if (mime) text = mime->hasFormat(kTasksMime) ? QString::fromUtf8(mime->data(kTasksMime)) : mime->text();
  QPointF where;
  if (const std::optional<QPointF> below = document_.BelowSelection()) {
    where = *below;
  } else {
    const QPoint pointer = field()->mapFromGlobal(QCursor::pos());
    where = field()->rect().contains(pointer)
                ? field()->ToField(pointer)
                : field()->ToField(QRectF(field()->rect()).center()) - QPointF(kBoxWidth / 2, kBoxHeight / 2);
  }
  FollowPaste(document_.Paste(text, where));
}

void MainWindow::Duplicate() { FollowPaste(document_.Duplicate()); }

void MainWindow::FollowPaste(const Result<QList<int>>& pasted) {
  if (!pasted) {
    if (pasted.message().isEmpty())
      ui_->Beep();
    else
      ui_->prompter().Message(kAppTitle, pasted.message());
    return;
  }
  if (document_.Selected() >= 0) ShowPaletteFor(document_.Selected());
  field()->ShowTask(pasted->front());
}

void MainWindow::SelectChains() { document_.SelectChains(); }

void MainWindow::SelectAll() {
  document_.SelectAll();
  SetPaletteShown(false);  // the palette edits one task
}

void MainWindow::Tidy() { document_.Tidy(); }

void MainWindow::PaletteChoice(const QString& mnemonic) {
  const int slot = document_.Selected();
  if (slot < 0) {
    SetPaletteShown(false);
    ui_->Beep();
    return;
  }
  if (const std::optional<QString> text = ui_->OpenInstruction(mnemonic, {}, this)) document_.SetText(slot, *text);
}

void MainWindow::EditTask(int slot) {
  const TaskRecord& r = document_.tasks()[slot];
  const std::optional<Instruction> id = r.instruction();
  const dialogs::DialogSpec* spec = id ? dialogs::FindDialog(MnemonicText(*id)) : nullptr;
  // The start task and joints have no dialog; a hand-edited text may follow
  // no template: there is nothing to fill in.
  if (!spec || !dialogs::ReadOperands(*spec, r.text)) {
    ui_->Beep();
    return;
  }
  if (const std::optional<QString> text = ui_->OpenInstruction(spec->mnemonic, r.text, this))
    document_.SetText(slot, *text);
}

void MainWindow::StartLink() { field_keys_->StartLink(); }

void MainWindow::FocusPalette() {
  if (palette_keys_->Enter()) return;
  ShowKeyHint(QStringLiteral("命令パレットは、開始タスクとｼﾞｮｲﾝﾄのほかのタスクを選ぶと使えます"));
  ui_->Beep();
}

void MainWindow::ShowKeyHint(const QString& text) {
  if (!key_hint_) {
    if (text.isEmpty()) return;
    key_hint_ = new QLabel(this);
    key_hint_->setObjectName("KeyHint");
    statusBar()->addWidget(key_hint_, 1);
  }
  key_hint_->setText(text);
  FitStatusBar();
}

void MainWindow::ShowAll() { field()->ShowAll(); }

// ---- Run ----

void MainWindow::ShowPanel(QPointer<RunPanel>& panel, const QString& name, const QString& caption,
                           QAbstractItemModel& model, std::function<void()> clear) {
  if (!panel) {
    panel = new RunPanel(name, caption, model, std::move(clear));
    mdi_->addSubWindow(panel);
  }
  panel->show();
  if (panel->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) panel->showNormal();
}

void MainWindow::Start() { StartRun(-1); }

// The selected task names a slot of the edited program: no task of a
// program chained by MRG.
void MainWindow::RunToHere() {
  const int slot = document_.Selected();
  if (slot < 0 || (document_.Running() && document_.RunChained())) {
    ui_->Beep();
    return;
  }
  if (!document_.Running()) {
    StartRun(slot);
    return;
  }
  if (auto* run_window = findChild<RunWindow*>()) run_window->control().RunTo(slot);
}

void MainWindow::StartRun(int run_to) {
  if (!start_action_->isEnabled()) return;
  SetPaletteShown(false);
  ShowPanel(data_panel_, "DialogDATA", QStringLiteral("データ保管庫"), data_, [this] { data_.Clear(); });
  data_.Clear();
  ShowPanel(variable_panel_, "DialogVARIABLE", QStringLiteral("変数内容"), variables_, [this] { variables_.Clear(); });
  variables_.Clear();
  // Placed afresh on every Start: the field or the main window may have
  // moved or changed size since, and so may the panels.
  const PanelPlaces places =
      PlacePanels(mdi_->viewport()->rect(), field_window_->geometry(), variable_panel_->size(), data_panel_->size());
  data_panel_->setGeometry(places.data);
  variable_panel_->setGeometry(places.variables);
  // Both in front of the field, the variables panel last as the active one.
  data_panel_->raise();
  variable_panel_->raise();
  start_action_->setEnabled(false);
  ClearRunError();
  // Only keys pressed during the run count: a release lost while a dialog or
  // the splash closed must not leave a key held for the program.
  keys_.ReleaseAll();
  // The run gets a copy of its own; the edited program, its undo stack and
  // its unsaved mark stay as they are, whatever the run chains to.
  Program& run_program = document_.BeginRun();
  chained_breakpoints_ = Breakpoints();
  RunHooks hooks;
  hooks.is_breakpoint = [this](int slot) { return ShownBreakpoints().Contains(slot); };
  hooks.follow = [this](int slot, const QRect& covered) {
    // Where the run window leaves the field free, in the field's pixels.
    const QRect field_rect(field()->mapToGlobal(QPoint(0, 0)), field()->size());
    const QSize box = (QSizeF(kBoxWidth, kBoxHeight) * field()->Zoom()).toSize();
    const QRect part = UncoveredPart(field_rect, covered, box);
    field()->ShowTask(slot, part.translated(-field_rect.topLeft()));
    return !part.isEmpty();
  };
  hooks.task = [this](int slot) { document_.RunReached(slot); };
  hooks.auto_refresh_changed = [this](bool on) { auto_refresh_action_->setChecked(on); };
  hooks.program_replaced = [this] { document_.RunProgramReplaced(); };
  hooks.run_to = run_to;
  hooks.run_to_slot = [this] { return document_.RunChained() ? -1 : document_.Selected(); };
  hooks.lets_through = EditorTakesDuringRun;
  const RunOutcome outcome =
      OpenRunWindow(run_program, variables_, data_, pad_records_, keys_, AutoRefresh(), tavrin_folder_, this, hooks);
  variables_.Announce();  // the panels show the run's last values at once
  data_.Announce();
  // A failing task of a chained program is no task of the edited one.
  const QString chained_file = document_.RunChained() ? run_program.path() : QString();
  document_.EndRun();
  start_action_->setEnabled(true);
  field()->BreakpointsChanged();
  // After a run no task is selected, unless the run failed in one of the
  // edited program's tasks (ShowRunError selects it).
  document_.Select(-1);
  if (outcome.failed_slot >= 0) ShowRunError(outcome.failed_slot, outcome.failure, chained_file);
}

Breakpoints& MainWindow::ShownBreakpoints() {
  const QString& shown = document_.shownPath();
  if (shown == program_.path()) return breakpoints_;
  // A program chained by MRG brings the breakpoints of its own file.
  chained_breakpoints_.Follow(shown);
  return chained_breakpoints_;
}

// While a chained program runs, the status bar names its file.
void MainWindow::ShowRunProgram() {
  const bool chained = document_.Running() && document_.RunChained();
  if (!chained && !run_program_) return;
  if (!run_program_) {
    run_program_ = new QLabel(this);
    run_program_->setObjectName("RunProgram");
    statusBar()->addWidget(run_program_);
  }
  run_program_->setText(chained ? QStringLiteral("実行中：") + QFileInfo(document_.shownPath()).fileName() : QString());
  run_program_->setVisible(chained);
  FitStatusBar();
}

QString MainWindow::RunProgramText() const { return run_program_ ? run_program_->text() : QString(); }

// The status bar stands only while it has something to say.
void MainWindow::FitStatusBar() {
  const bool any = (run_error_ && !run_error_->text().isEmpty()) || (run_program_ && !run_program_->text().isEmpty()) ||
                   (key_hint_ && !key_hint_->text().isEmpty());
  statusBar()->setVisible(any);
}

void MainWindow::ToggleBreakpoint() {
  int slot = document_.Selected();
  if (document_.Running()) {
    // A paused run (the only time the key gets here during a run) marks the
    // box under the pointer, else the task it is paused at.
    slot = field()->BoxAt(field()->mapFromGlobal(QCursor::pos()));
    if (slot < 0) slot = document_.RunningSlot();
  }
  if (slot < 0) {
    ui_->Beep();
    return;
  }
  ShownBreakpoints().Toggle(slot);
  field()->BreakpointsChanged();
  if (task_map_) task_map_->Refresh();
}

void MainWindow::ShowRunError(int slot, const QString& message, const QString& chained_file) {
  if (!run_error_) {
    run_error_ = new QLabel(this);
    run_error_->setObjectName("RunError");
    statusBar()->addWidget(run_error_, 1);
  }
  QString text = QStringLiteral("タスク %1 で実行時エラー：%2").arg(slot).arg(message);
  if (chained_file.isEmpty()) {
    document_.Select(slot);
    ShowPaletteFor(slot);
    field()->ShowTask(slot);
  } else {
    text = QFileInfo(chained_file).fileName() + QStringLiteral(" の") + text;
  }
  run_error_->setText(text);
  FitStatusBar();
}

void MainWindow::ClearRunError() {
  if (!run_error_) return;
  run_error_->clear();
  FitStatusBar();
}

QString MainWindow::RunErrorText() const { return run_error_ ? run_error_->text() : QString(); }

// ---- Panels ----

void MainWindow::OpenTaskMap() {
  if (!task_map_) {
    task_map_ = new TaskMap(document_, field(), this);
    task_map_->has_breakpoint = [this](int slot) { return ShownBreakpoints().Contains(slot); };
    task_map_->is_found = [this](int slot) { return find_bar_->IsFound(slot); };
    task_map_->Refresh();  // drawn first before it knew of either
    connect(task_map_, &TaskMap::closed, this, [this] { task_map_tool_->setChecked(false); });
    PlaceBeside(task_map_, this, 0);
  }
  task_map_->show();
  task_map_->raise();
  task_map_tool_->setChecked(true);
}

void MainWindow::OpenTaskManager() {
  if (!task_manager_) {
    task_manager_ = new TaskManager(document_, this);
    task_manager_->on_select = [this](int slot) {
      field()->ShowTask(slot);  // the row's task comes into view
      ShowPaletteFor(slot);
    };
    connect(task_manager_, &TaskManager::closed, this, [this] { task_manager_tool_->setChecked(false); });
    PlaceBeside(task_manager_, this, 220);
  }
  task_manager_->show();
  task_manager_->raise();
  task_manager_tool_->setChecked(true);
}

void MainWindow::ShowSplash() {
  auto* splash = new Splash(this);
  splash->show();
  splash->activateWindow();
  splash->setFocus();
}
