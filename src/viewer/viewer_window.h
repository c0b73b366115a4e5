#pragma once

#include <QMainWindow>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

// Kelvo's one window: shows a page of 100 bytes of a file as decimal numbers
// (upper grid) and as characters (lower grid), re-reading it every second.
class ViewerWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit ViewerWindow(QWidget* parent = nullptr);

  // Shows a file as 開く does once a file is chosen (kelvo FILE).
  void OpenPath(const QString& chosen);

  // Replaceable seams. choose_file shows the open dialog in `start_folder`
  // and gives the chosen path, or an empty string when the dialog was
  // cancelled; show_message shows a box titled "Kelvo" and returns when it
  // is closed.
  std::function<QString(const QString& start_folder)> choose_file;
  std::function<void(const QString& text)> show_message;

  // Where the open dialog starts until a file is shown (then it starts in
  // that file's folder): Tavrin's folder.
  QString tavrin_folder;

  // The whole path of the file shown, empty before the first open. Text1
  // shows it, shortened in the middle when it is too long, and whole in its
  // tip.
  QString ShownPath() const { return path_; }

  // Elements numbered from 1, as the window shows them. Their objectNames
  // (Form1, Text1, Text2_k, Text3_k, VScroll1, L2_Open, L2_Exit) are the
  // handles tests and scripts find them by, so they never change.
  QLineEdit* PathBox() const { return path_box_; }
  QLabel* ColumnHeading(int i) const { return column_headings_.at(i - 1); }
  QLabel* DecimalRowHeading(int i) const { return decimal_row_headings_.at(i - 1); }
  QLabel* CharacterRowHeading(int i) const { return character_row_headings_.at(i - 1); }
  QLineEdit* DecimalCell(int k) const { return decimal_cells_.at(k - 1); }
  QLineEdit* CharacterCell(int k) const { return character_cells_.at(k - 1); }
  QScrollBar* PageScrollBar() const { return page_scroll_bar_; }
  QTimer* RereadTimer() const { return reread_timer_; }
  QAction* OpenAction() const { return open_action_; }
  QAction* ExitAction() const { return exit_action_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenFile();
  void ShowPage();
  void ScrollChanged();
  void WatchFile();
  void HighlightCell(int k);  // 0 removes the highlight
  void FillCells(const QByteArray& page);
  void ShowPath();

  QString path_;  // the file shown, empty before the first open
  QLineEdit* path_box_ = nullptr;
  std::array<QLabel*, 10> column_headings_{};
  std::array<QLabel*, 10> decimal_row_headings_{};
  std::array<QLabel*, 10> character_row_headings_{};
  std::array<QLineEdit*, 100> decimal_cells_{};
  std::array<QLineEdit*, 100> character_cells_{};
  QScrollBar* page_scroll_bar_ = nullptr;
  QTimer* reread_timer_ = nullptr;
  QAction* open_action_ = nullptr;
  QAction* exit_action_ = nullptr;
};
