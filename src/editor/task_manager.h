#pragma once
#include <QTimer>
#include <QWidget>
#include <functional>

class QTableWidget;
class TaskTable;

// DialogTASKMANAGER: the whole task table as a grid, one row per slot; a
// click on a row selects that slot.
class TaskManager : public QWidget {
  Q_OBJECT
 public:
  TaskManager(TaskTable& table, QWidget* parent);

  // Called after a row click selected a slot (the palette follows).
  std::function<void(int slot)> on_select;

  QTableWidget* grid() const { return grid_; }
  void Refresh();
  void SelectRow(int row);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TaskTable& table_;
  QTableWidget* grid_;
  QTimer timer_;
};
