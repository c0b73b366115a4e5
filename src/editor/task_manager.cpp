/*
 * Shows the table the document shows as a read-only grid. TaskTableModel answers each query of the
 * view straight from that table and turns the document's signals into dataChanged notices;
 * TaskManager puts a QTableView around the model. The model keeps shown_red_, the red each row was
 * last reported with, so RefreshHighlights announces only rows whose red changed and then names
 * the first red row, which the window makes the current cell. A click on a row goes to the
 * document as a selection, then to on_select.
 */
#include "editor/task_manager.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "editor/program_document.h"
#include "model/program_file.h"
#include "model/task_table.h"

namespace {

const QColor kRed(255, 0, 0);

}  // namespace

TaskTableModel::TaskTableModel(ProgramDocument& document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), shown_red_(kSlotCount, false) {
  // Starts from what the table holds now, so the first RefreshHighlights reports only rows that
  // differ from it.
  for (int i = 0; i < kSlotCount; ++i) shown_red_[size_t(i)] = Shown()[i].highlighted;
  connect(&document_, &ProgramDocument::slotsChanged, this, &TaskTableModel::RowsChanged);
  connect(&document_, &ProgramDocument::tableReset, this, &TaskTableModel::Refresh);
  // Selection and the running task change only highlights, so these skip the full-cell notice that
  // Refresh sends.
  connect(&document_, &ProgramDocument::selectionChanged, this, [this] { RefreshHighlights(); });
  connect(&document_, &ProgramDocument::runningTaskChanged, this, [this] { RefreshHighlights(); });
}

const TaskTable& TaskTableModel::Shown() const { return document_.shown(); }

int TaskTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSlotCount; }

int TaskTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TaskTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int slot = index.row();
  const TaskRecord& r = Shown()[slot];
  // A free slot shows only its number; its other cells stay empty and its text cell is never red.
  const bool used = !r.Free();
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case kNumber: return QString::number(slot);
      case kText: return used ? r.text : QString();
      case kLink: return used ? r.link : QString();
      // Truncated toward zero as the program file writes them, also beyond
      // the range of a 64-bit integer (a hand-edited file).
      case kX: return used ? NumberLine(r.left).trimmed() : QString();
      case kY: return used ? NumberLine(r.top).trimmed() : QString();
    }
  }
  if (role == Qt::BackgroundRole) {
    // The number column has a button-face background in every row, used or not.
    if (index.column() == kNumber) return QPalette().button();
    if (index.column() == kText && used && r.highlighted) return QBrush(kRed);
  }
  return {};
}

QVariant TaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return QAbstractTableModel::headerData(section, orientation, role);
  static const char* const kHeaders[kColumns] = {"番号", "タスク内容", "接続先", "Ｘ", "Ｙ"};
  // A section outside the five columns gets an invalid QVariant instead of reading past kHeaders.
  return section >= 0 && section < kColumns ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

void TaskTableModel::RowsChanged(const QList<int>& changed) {
  if (changed.isEmpty()) return;
  // One signal for the span of the changed rows: a pan changes every used one.
  const auto [low, high] = std::minmax_element(changed.begin(), changed.end());
  emit dataChanged(index(*low, kText), index(*high, kY));
  RefreshHighlights();
}

void TaskTableModel::Refresh() {
  emit dataChanged(index(0, kText), index(kSlotCount - 1, kY));
  RefreshHighlights();
}

void TaskTableModel::RefreshHighlights() {
  int red_row = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = Shown()[i];
    const bool red = !r.Free() && r.highlighted;
    // red_row keeps the first red row (red rows 7 and 12 announce 7), while the loop still goes on
    // to report every other changed row.
    if (red && red_row < 0) red_row = i;
    if (red == shown_red_[size_t(i)]) continue;
    shown_red_[size_t(i)] = red;
    emit dataChanged(index(i, kText), index(i, kText), {Qt::BackgroundRole});
  }
  // Emitted whenever some row is red, even when no row changed, so the grid's current cell goes
  // back to it.
  if (red_row >= 0) emit highlightedRow(red_row);
}

TaskManager::TaskManager(ProgramDocument& document, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      document_(document),
      model_(new TaskTableModel(document, this)),
      grid_(new QTableView(this)) {
  setObjectName("DialogTASKMANAGER");
  setWindowTitle(QStringLiteral("ﾀｽｸ管理"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(370, 378);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);

  grid_->setObjectName("Grid1");
  grid_->setModel(model_);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  // The view does not scroll by itself to reach the cell made current.
  grid_->setAutoScroll(false);  // the red cell must not pull the view while the user scrolls
  grid_->setWordWrap(false);
  const int widths[TaskTableModel::kColumns] = {47, 133, 47, 47, 47};
  for (int c = 0; c < TaskTableModel::kColumns; ++c) grid_->setColumnWidth(c, widths[c]);
  // The task text takes whatever width the window has beyond the fixed columns.
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  connect(model_, &TaskTableModel::highlightedRow, this,
          [this](int row) { grid_->setCurrentIndex(model_->index(row, TaskTableModel::kText)); });
  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { SelectRow(index.row()); });
  // Called after the connect above, so the grid starts with the red row current.
  model_->RefreshHighlights();
}

QString TaskManager::CellText(int row, int column) const { return model_->data(model_->index(row, column)).toString(); }

bool TaskManager::CellRed(int row) const {
  const QVariant background = model_->data(model_->index(row, TaskTableModel::kText), Qt::BackgroundRole);
  // kRed is the only brush data() gives for the text column, so comparing its colour tells whether
  // the cell is red.
  return background.isValid() && background.value<QBrush>().color() == kRed;
}

void TaskManager::SelectRow(int row) {
  // A row outside the table selects nothing and calls no callback.
  if (row < 0 || row >= kSlotCount) return;
  document_.Select(row);
  if (on_select) on_select(row);
}

void TaskManager::closeEvent(QCloseEvent* event) {
  // closed goes out before the base handler; with WA_DeleteOnClose the widget is deleted once the
  // close is accepted.
  emit closed();
  QWidget::closeEvent(event);
}
