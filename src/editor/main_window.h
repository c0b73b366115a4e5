#pragma once
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "editor/breakpoints.h"
#include "editor/editor_ui.h"
#include "editor/panels.h"
#include "editor/program_document.h"
#include "editor/task_manager.h"
#include "editor/task_map.h"
#include "interpreter/run.h"
#include "interpreter/variables.h"
#include "makers/painter_ui.h"
#include "model/program.h"
#include "platform/key_state.h"

class QAction;
class QLabel;
class QMdiArea;
class QToolBar;
class QToolButton;
class FindBar;
class CheckWindow;
class PadCheckWindow;

class FieldKeys;
class PaletteKeys;
class Splash;
class TaskField;
class TaskFieldWindow;

// Window_Parent: the application's main window. It holds the program, the
// task field, the two run-time panels and their models, and starts every
// editing, file and run command.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Without a ui the window shows the system's own dialogs and boxes.
  explicit MainWindow(std::unique_ptr<EditorUi> ui = nullptr, QWidget* parent = nullptr);
  ~MainWindow() override;

  Program& program() { return program_; }
  ProgramDocument& document() { return document_; }
  VariableTable& variables() { return variables_; }
  DataStore& data() { return data_; }
  TaskField* field() const;
  TaskFieldWindow* fieldWindow() const { return field_window_; }
  QMdiArea* mdi() const { return mdi_; }
  QToolBar* instructionPalette() const { return palette_; }
  QToolBar* toolbar() const { return toolbar_; }
  TaskMap* taskMap() const { return task_map_; }
  TaskManager* taskManager() const { return task_manager_; }
  FindBar* findBar() const { return find_bar_; }
  RunPanel* dataPanel() const { return data_panel_; }
  RunPanel* variablePanel() const { return variable_panel_; }
  // Tavrin's own folder: the dialogs start there, runs and instruction
  // dialogs find their files there. The executable's folder until set.
  const QString& tavrinFolder() const { return tavrin_folder_; }
  void SetTavrinFolder(const QString& folder) { tavrin_folder_ = folder; }
  // A menu item (L2_…) or toolbar button (Tool_…) by its object name, for
  // tests and scripts.
  QAction* Action(const QString& name) const;
  bool PaletteShown() const;
  bool AutoRefresh() const;

  // File commands. SaveFile and SaveFileAs tell whether the program was
  // written.
  void New();
  void Open();
  void Save() { SaveFile(); }
  void SaveAs() { SaveFileAs(); }
  bool SaveFile();
  bool SaveFileAs();
  // Opens a program named on the command line, with Open's messages; only
  // a restored recovery copy can be unsaved then.
  void OpenAtStart(const QString& path);
  // A recovery copy, opened as an unsaved program that belongs to `path`
  // (untitled when empty); refused when it is no whole program.
  Status RestoreProgram(const QByteArray& bytes, const QString& path = {});
  // ヘルプ → サンプルを開く: a copy of a sample in Tavrin's folder, opened.
  void OpenSample();
  // ツール → ゲームパッドの確認.
  void OpenPadCheck();
  // 実行 → 確認: checks the program and the programs it chains to without
  // running them, and lists the findings; a row shows its task. Not while
  // a run goes.
  void CheckTasks();
  // Shows Tavrin's folder in the desktop's file manager.
  void OpenTavrinFolder();
  // ゲームを読み込む: a game file's files into Tavrin's folder, then its start program.
  void ImportGame();
  // ゲームを書き出す: the program, its chained programs and files in one game file.
  void ExportGame();
  // ツール → ビットマップエディタ: a painter window of its own, on a new picture.
  void OpenPainter();
  // Edit commands.
  void Undo();
  void Redo();
  // 命令の追加: the new task where the user looks (below the selection, else
  // at the pointer over the field, else mid-view), never on another box.
  void AddTask();
  // The same with the place given (field coordinates of the new box's
  // centre); without one at the field's top-left corner, its joint under it.
  void AddTaskAt(std::optional<QPointF> centre);
  void AddTaskAfter();
  void DeleteTask();
  void DeleteAndJoin();
  void RemoveJoint();
  // Clipboard commands: the tasks as text (see ProgramDocument::CopyText),
  // pasted below the selection, else at the pointer, else mid-view.
  void Cut();
  void Copy();
  void Paste();
  void Duplicate();
  void SelectAll();
  void SelectChains();

  // 整列: the selected chains, or the whole program, in columns.
  void Tidy();
  // Double-click on a box: its instruction's dialog, filled from its text.
  void EditTask(int slot);
  // View command: every used box into the visible area.
  void ShowAll();
  // Keyboard commands: つなぐ (link mode in the field) and the palette's
  // focus; the field's own keys are in FieldKeys.
  void StartLink();
  void FocusPalette();
  FieldKeys* fieldKeys() const { return field_keys_; }
  // Run commands.
  void Start();
  // 実行 → ここまで実行: starts the run (or resumes a paused one) and pauses
  // the first time it reaches the selected task.
  void RunToHere();
  // 実行 → ブレークポイントの切り替え: on the selected task.
  void ToggleBreakpoint();
  const Breakpoints& breakpoints() const { return breakpoints_; }
  // What the status bar says about the last run ("" when nothing).
  QString RunErrorText() const;
  // What the status bar says about the program a run executes: the chained
  // file's name while one runs, else "".
  QString RunProgramText() const;
  // Panel commands.
  void OpenTaskMap();
  void OpenTaskManager();
  // ツール → 効果音メーカー: one window at a time, saving into Tavrin's folder.
  void OpenSoundMaker();
  // ツール → 素材ライブラリ: one window at a time, copying into Tavrin's folder.
  void OpenAssetLibrary();
  // An instruction chosen in the palette.
  void PaletteChoice(const QString& mnemonic);
  // The palette follows the selection: shown for every task but the start
  // task and joints.
  void ShowPaletteFor(int slot);
  void ShowSplash();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Where unsaved changes would be lost: asks "変更を保存しますか？" and
  // saves on はい. True when the command may go on.
  bool MayDiscardChanges();
  // New, Open and サンプルを開く: the save question when there are unsaved
  // changes, else the question whether to discard the work.
  bool MayReplaceProgram();
  void TitleRefresh();
  // After a paste or duplicate: the new tasks shown, or why not.
  void FollowPaste(const Result<QList<int>>& pasted);
  void LoadProgram(const QString& path);
  void BuildMenus();
  void BuildToolbar();
  void BuildPalette();
  // The find bar and its commands in the edit menu.
  void BuildFind();
  void SetSaveEnabled(bool enabled);
  void SetPaletteShown(bool shown);
  // The failing task of a run, shown until the next edit or run; selected
  // unless it belongs to a chained program (`chained_file`).
  void ShowRunError(int slot, const QString& message, const QString& chained_file = {});
  void ClearRunError();
  void ShowRunProgram();
  void FitStatusBar();
  // What the keyboard commands say to do ("" clears it).
  void ShowKeyHint(const QString& text);
  // The breakpoints of the program shown: the edited program's, or those of
  // the file a run has chained to.
  Breakpoints& ShownBreakpoints();
  void ShowPanel(QPointer<RunPanel>& panel, const QString& name, const QString& caption, QAbstractItemModel& model,
                 std::function<void()> clear);

  QString tavrin_folder_;
  std::unique_ptr<EditorUi> ui_;
  std::unique_ptr<PainterUi> painter_ui_ = MakeDesktopPainterUi();  // the painters of ツール
  Program program_;
  ProgramDocument document_{program_};
  VariableTable variables_;
  DataStore data_;
  Breakpoints breakpoints_;
  Breakpoints chained_breakpoints_;  // of the file a run has chained to
  PadRecords pad_records_;           // the pads' resting positions, kept between runs
  KeyboardState keys_;               // what the key-state filter has seen since start-up
  QMdiArea* mdi_ = nullptr;
  TaskFieldWindow* field_window_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QToolBar* palette_ = nullptr;
  QPointer<TaskMap> task_map_;
  FindBar* find_bar_ = nullptr;
  QPointer<TaskManager> task_manager_;
  QPointer<RunPanel> data_panel_;
  QPointer<RunPanel> variable_panel_;
  QPointer<PadCheckWindow> pad_check_;
  QPointer<CheckWindow> check_window_;
  // The actions the window itself changes (all are found by object name too).
  QAction* save_action_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QAction* undo_tool_ = nullptr;
  QAction* redo_tool_ = nullptr;
  QAction* exit_action_ = nullptr;
  QAction* start_action_ = nullptr;
  void StartRun(int run_to);
  QAction* auto_refresh_action_ = nullptr;
  QAction* save_tool_ = nullptr;
  QAction* task_map_tool_ = nullptr;
  QAction* task_manager_tool_ = nullptr;
  QLabel* run_error_ = nullptr;    // in the status bar
  QLabel* run_program_ = nullptr;  // in the status bar
  QLabel* key_hint_ = nullptr;     // in the status bar
  FieldKeys* field_keys_ = nullptr;
  PaletteKeys* palette_keys_ = nullptr;
};
