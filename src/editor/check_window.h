#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "interpreter/program_check.h"

class QLabel;
class QTreeWidget;

// 確認's findings: one row per finding, naming its task. A click on a row,
// or Enter on it, tells the main window to show that task; もう一度確認
// checks the program again.
class CheckWindow : public QDialog {
  Q_OBJECT
 public:
  explicit CheckWindow(QWidget* parent = nullptr);

  void Show(const ProgramCheck& check);
  const std::vector<Finding>& findings() const { return findings_; }
  // What the line above the list says.
  QString Summary() const;

  // A row was chosen.
  std::function<void(const Finding&)> on_choose;
  std::function<void()> on_recheck;

 private:
  void Choose(int row);

  std::vector<Finding> findings_;
  QLabel* summary_ = nullptr;
  QTreeWidget* list_ = nullptr;
};
