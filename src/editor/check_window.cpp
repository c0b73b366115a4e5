/*
 * Lists the findings of a program check, one row per finding, and hands the finding of a clicked
 * or activated row to on_choose; the recheck button calls on_recheck. Show replaces the rows and
 * keeps a copy of the findings, so a row's position indexes findings_.
 */
#include "editor/check_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CheckWindow::CheckWindow(QWidget* parent) : QDialog(parent) {
  setObjectName("CheckWindow");
  setWindowTitle(QStringLiteral("確認"));
  summary_ = new QLabel(this);
  summary_->setObjectName("CheckSummary");
  list_ = new QTreeWidget(this);
  list_->setObjectName("CheckResults");
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setHeaderLabels({QStringLiteral("場所"), QStringLiteral("種類"), QStringLiteral("内容")});
  list_->header()->setStretchLastSection(true);
  list_->setColumnWidth(0, 150);
  list_->setColumnWidth(1, 60);
  // The row's top-level position is also its index in findings_.
  connect(list_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { Choose(list_->indexOfTopLevelItem(item)); });
  // Enter on a row (and a double click) chooses it too.
  connect(list_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { Choose(list_->indexOfTopLevelItem(item)); });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* again = buttons->addButton(QStringLiteral("もう一度確認(&R)"), QDialogButtonBox::ActionRole);
  again->setObjectName("CheckAgain");
  again->setAutoDefault(false);
  // With auto-default off on both buttons, Enter in the list activates the row instead of pressing
  // a button.
  buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
  connect(again, &QPushButton::clicked, this, [this] {
    if (on_recheck) on_recheck();
  });
  // Close and Escape both close the window without a result.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(summary_);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(640, 320);
}

void CheckWindow::Show(const ProgramCheck& check) {
  findings_ = check.findings;
  list_->clear();
  int errors = 0;
  for (const Finding& f : findings_) {
    const QString task = QStringLiteral("タスク %1").arg(f.slot);
    // Example: slot 3 shows as "タスク 3", prefixed with the program's name when the finding names
    // one.
    const QString where = f.program.isEmpty() ? task : f.program + u' ' + task;
    auto* item = new QTreeWidgetItem(list_, {where, KindText(f.kind), f.text});
    item->setToolTip(2, f.text);
    if (f.kind == FindingKind::kError) ++errors;
  }
  // Every finding that is not an error counts as a notice.
  const int warnings = int(findings_.size()) - errors;
  summary_->setText(findings_.empty()
                        ? QStringLiteral("問題は見つかりませんでした")
                        : QStringLiteral("エラー %1 件、注意 %2 件。行をクリックすると、そのタスクを表示します")
                              .arg(errors)
                              .arg(warnings));
  // The first row becomes current for the keyboard without being selected, and no finding is
  // chosen.
  if (!findings_.empty()) list_->setCurrentItem(list_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

QString CheckWindow::Summary() const { return summary_->text(); }

void CheckWindow::Choose(int row) {
  // An index of -1 from indexOfTopLevelItem, or the absence of a callback, is ignored.
  if (row < 0 || row >= int(findings_.size()) || !on_choose) return;
  on_choose(findings_[size_t(row)]);
}
