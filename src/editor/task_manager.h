#pragma once
#include <QAbstractTableModel>
#include <QWidget>
#include <functional>

class ProgramDocument;
class QTableView;
class TaskTable;

// The task table as a grid model: one row per slot, five columns (番号,
// タスク内容, 接続先, Ｘ, Ｙ) of the program the document shows. It follows the
// document's announcements, the task a run executes included.
class TaskTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kNumber, kText, kLink, kX, kY, kColumns };

  explicit TaskTableModel(ProgramDocument& document, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Every row whose highlight differs from what the grid shows.
  void RefreshHighlights();
  // Every cell (a run may even replace the whole table).
  void Refresh();

 signals:
  // The red row, after a change of the selection.
  void highlightedRow(int row);

 private:
  void RowsChanged(const QList<int>& changed);

  const TaskTable& Shown() const;

  ProgramDocument& document_;
  std::vector<bool> shown_red_;  // the highlight each row was last shown with
};

// DialogTASKMANAGER: the whole task table as a grid, one row per slot; a
// click on a row selects that slot.
class TaskManager : public QWidget {
  Q_OBJECT
 public:
  TaskManager(ProgramDocument& document, QWidget* parent);

  // Called after a row click selected a slot (the palette follows).
  std::function<void(int slot)> on_select;

  QTableView* grid() const { return grid_; }
  TaskTableModel* model() const { return model_; }
  // The text of one cell as the grid shows it.
  QString CellText(int row, int column) const;
  bool CellRed(int row) const;
  void SelectRow(int row);

 signals:
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ProgramDocument& document_;
  TaskTableModel* model_;
  QTableView* grid_;
};
