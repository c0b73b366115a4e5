#include "editor/panels.h"

#include <QCloseEvent>
#include <QListView>
#include <QMouseEvent>
#include <algorithm>

#include "platform/fonts.h"

RunPanel::RunPanel(const QString& name, const QString& caption, QAbstractItemModel& model, std::function<void()> clear,
                   QWidget* parent)
    : QMdiSubWindow(parent, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      list_(new QListView),
      clear_(std::move(clear)) {
  setObjectName(name);
  setWindowTitle(caption);
  setAttribute(Qt::WA_DeleteOnClose);
  list_->setObjectName("List1");
  list_->setFont(GothicFont(9));
  // A run may append thousands of rows: same-height rows laid out in
  // batches keep the list from measuring every row as it arrives.
  list_->setUniformItemSizes(true);
  list_->setLayoutMode(QListView::Batched);
  list_->setBatchSize(500);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  // The run's models announce their changes at most once a frame, in
  // batches, so the list repaints no more often than that.
  list_->setModel(&model);
  list_->viewport()->installEventFilter(this);
  setWidget(list_);
  resize(kWidth, kHeight);
}

void RunPanel::Discard() {
  if (clear_) clear_();
  discarding_ = true;
  close();
}

bool RunPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    Discard();
    return true;
  }
  return QMdiSubWindow::eventFilter(watched, event);
}

void RunPanel::closeEvent(QCloseEvent* event) {
  // The right button is the only way to close a panel.
  if (!discarding_) {
    event->ignore();
    return;
  }
  QMdiSubWindow::closeEvent(event);
}

PanelPlaces PlacePanels(const QRect& workspace, const QRect& field, QSize variables, QSize data) {
  constexpr int kGap = 4;
  const int room = std::max(0, workspace.height() - kGap);
  // A short panel keeps its height; two tall ones share the room.
  const int variables_height = std::min(variables.height(), std::max(room - data.height(), room / 2));
  const int data_height = std::min(data.height(), room - variables_height);
  auto column = [&](int width, int top, int height) {
    width = std::min(width, workspace.width());
    int left = field.right() + 1 + kGap;
    if (left + width > workspace.right() + 1) left = workspace.right() + 1 - width;
    return QRect(std::max(left, workspace.left()), top, width, height);
  };
  const QRect above = column(variables.width(), workspace.top(), variables_height);
  return {above, column(data.width(), above.bottom() + 1 + kGap, data_height)};
}
