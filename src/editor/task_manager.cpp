#include "editor/task_manager.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/fonts.h"
#include "model/program_file.h"
#include "model/task_table.h"

namespace {

enum Column { kNumber, kText, kLink, kX, kY, kColumns };

}  // namespace

TaskManager::TaskManager(TaskTable& table, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      table_(table),
      grid_(new QTableWidget(kSlotCount, kColumns, this)) {
  setObjectName("DialogTASKMANAGER");
  setWindowTitle(QStringLiteral("ﾀｽｸ管理"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(370, 378);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid_);

  // The header row is the grid's row 0; rows below show slots 0 to 511.
  grid_->setObjectName("Grid1");
  grid_->setHorizontalHeaderLabels({QStringLiteral("番号"), QStringLiteral("タスク内容"), QStringLiteral("接続先"),
                                    QStringLiteral("Ｘ"), QStringLiteral("Ｙ")});
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setAutoScroll(false);  // the red cell must not pull the view while the user scrolls
  grid_->setWordWrap(false);
  const int widths[kColumns] = {47, 133, 47, 47, 47};
  for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, widths[c]);
  // The task text takes whatever width the window has beyond the fixed columns.
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  const QBrush fixed = palette().button();
  for (int r = 0; r < kSlotCount; ++r)
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem;
      if (c == kNumber) {
        item->setText(QString::number(r));
        item->setBackground(fixed);
      }
      grid_->setItem(r, c, item);
    }
  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) { SelectRow(row); });
  connect(&timer_, &QTimer::timeout, this, &TaskManager::Refresh);
  timer_.start(1000);
  Refresh();
}

void TaskManager::Refresh() {
  grid_->setUpdatesEnabled(false);
  for (int i = 0; i < kSlotCount; ++i) {
    const TaskRecord& r = table_[i];
    const bool used = !r.Free();
    grid_->item(i, kText)->setText(used ? r.text : QString());
    grid_->item(i, kLink)->setText(used ? r.link : QString());
    // Truncated toward zero as the program file writes them, also beyond the
    // range of a 64-bit integer (a hand-edited file).
    grid_->item(i, kX)->setText(used ? NumberLine(r.left).trimmed() : QString());
    grid_->item(i, kY)->setText(used ? NumberLine(r.top).trimmed() : QString());
    const bool red = used && r.highlighted;
    grid_->item(i, kText)->setBackground(red ? QBrush(QColor(255, 0, 0)) : QBrush());
    if (red) grid_->setCurrentCell(i, kText);
  }
  grid_->setUpdatesEnabled(true);
}

void TaskManager::SelectRow(int row) {
  if (row < 0 || row >= kSlotCount) return;
  table_.Select(row);
  if (on_select) on_select(row);
  Refresh();
}

void TaskManager::closeEvent(QCloseEvent* event) {
  emit closed();
  QWidget::closeEvent(event);
}
