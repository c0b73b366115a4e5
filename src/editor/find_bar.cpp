/*
 * FindBar ties a two-row toolbar to the program document. Typing a term or toggling the names
 * option invalidates the per-slot cache, and Refind rebuilds the ascending match list from the
 * TaskFinder. Every find or replace command first passes MayAct, which opens the bar if needed,
 * refuses during a run or with no term, and refreshes the matches. Go asks NextMatch for the next
 * slot and hands it to show_match, while the replace commands ask the finder for a plan and pass
 * its accepted texts to the document. marksChanged tells the views to redraw whenever the marked
 * set or its visibility changes.
 */
#include "editor/find_bar.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

#include "editor/editor_ui.h"
#include "editor/program_document.h"

namespace {

const QString kNotFound = QStringLiteral("見つかりません");

}  // namespace

FindBar::FindBar(ProgramDocument& document, EditorUi& ui, QWidget* parent)
    : QToolBar(QStringLiteral("検索"), parent), document_(document), ui_(ui) {
  setObjectName("FindBar");
  setMovable(false);
  setFloatable(false);
  auto* area = new QWidget(this);
  auto* grid = new QGridLayout(area);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);

  auto button = [area](const char* name, const QString& caption, const QString& tip) {
    auto* b = new QPushButton(caption, area);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
  };
  find_edit_ = new QLineEdit(area);
  find_edit_->setObjectName("FindText");
  find_edit_->setClearButtonEnabled(true);
  find_edit_->setPlaceholderText(QStringLiteral("探す文字"));
  auto* find_label = new QLabel(QStringLiteral("検索(&F)："), area);
  find_label->setBuddy(find_edit_);
  QPushButton* previous = button("FindPrevious", QStringLiteral("前を検索"), QStringLiteral("前を検索 (Shift+F3)"));
  QPushButton* next = button("FindNext", QStringLiteral("次を検索"), QStringLiteral("次を検索 (F3)"));
  names_ = new QCheckBox(QStringLiteral("名前で探す(&M)"), area);
  names_->setObjectName("FindNames");
  names_->setToolTip(
      QStringLiteral("変数名・ラベル名・関数名が探す文字と同じタスクだけを探します。\n"
                     "長い名前の一部や文字列の中は探しません。置換すると、その名前だけが置き換わります。"));
  status_ = new QLabel(area);
  status_->setObjectName("FindStatus");
  // The label is given the width of a three-digit count, so the status column keeps its size as
  // the numbers change.
  status_->setMinimumWidth(status_->fontMetrics().horizontalAdvance(QStringLiteral("000 件中 000 件目")));
  auto* close = new QToolButton(area);
  close->setObjectName("FindClose");
  close->setText(QStringLiteral("×"));
  close->setToolTip(QStringLiteral("閉じる (Esc)"));
  close->setAutoRaise(true);

  replace_edit_ = new QLineEdit(area);
  replace_edit_->setObjectName("ReplaceText");
  replace_edit_->setPlaceholderText(QStringLiteral("置き換える文字"));
  auto* replace_label = new QLabel(QStringLiteral("置換後(&P)："), area);
  replace_label->setBuddy(replace_edit_);
  QPushButton* replace =
      button("ReplaceOne", QStringLiteral("置換"), QStringLiteral("選択したタスクで置き換えて、次を検索します"));
  QPushButton* replace_all = button("ReplaceAll", QStringLiteral("すべて置換"),
                                    QStringLiteral("見つかったタスクをすべて置き換えます（元に戻すで一度に戻ります）"));
  // These second-row widgets are kept together so that Open can show or hide the whole replace row
  // at once.
  replace_row_ = {replace_label, replace_edit_, replace, replace_all};

  grid->addWidget(find_label, 0, 0);
  grid->addWidget(find_edit_, 0, 1);
  grid->addWidget(previous, 0, 2);
  grid->addWidget(next, 0, 3);
  grid->addWidget(names_, 0, 4);
  grid->addWidget(status_, 0, 5);
  grid->addWidget(close, 0, 6);
  grid->addWidget(replace_label, 1, 0);
  grid->addWidget(replace_edit_, 1, 1);
  grid->addWidget(replace, 1, 2);
  grid->addWidget(replace_all, 1, 3);
  grid->setColumnMinimumWidth(1, 200);
  grid->setColumnStretch(5, 1);
  addWidget(area);

  connect(find_edit_, &QLineEdit::textChanged, this, &FindBar::QueryChanged);
  connect(names_, &QCheckBox::toggled, this, &FindBar::QueryChanged);
  connect(previous, &QPushButton::clicked, this, &FindBar::FindPrevious);
  connect(next, &QPushButton::clicked, this, &FindBar::FindNext);
  connect(replace, &QPushButton::clicked, this, &FindBar::ReplaceOne);
  connect(replace_all, &QPushButton::clicked, this, &FindBar::ReplaceAll);
  connect(close, &QToolButton::clicked, this, &FindBar::Close);
  // WidgetWithChildrenShortcut makes Esc act only while the focus is inside the bar.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &FindBar::Close, Qt::WidgetWithChildrenShortcut);
  // Both edits are filtered so that Enter reaches eventFilter before the line edit handles it.
  find_edit_->installEventFilter(this);
  replace_edit_->installEventFilter(this);

  // The marks follow the program as it is edited; a run hides them.
  auto follow = [this] {
    // While the bar is closed nothing is searched, so Open re-reads every slot. Here the cache is
    // still valid, so only the texts that changed are searched again, and the last command's note
    // is shown again.
    if (!open_) return;
    Refind();
    ShowStatus(status_note_);
  };
  connect(&document_, &ProgramDocument::slotsChanged, this, follow);
  connect(&document_, &ProgramDocument::tableReset, this, follow);
  connect(&document_, &ProgramDocument::selectionChanged, this, [this] {
    // Moving the selection recomputes the position in the status and drops any note.
    if (open_) ShowStatus();
  });
  connect(&document_, &ProgramDocument::runningChanged, this, [this] {
    // IsFound answers false while a run goes, so a change of running state only needs the views to
    // redraw.
    if (open_) emit marksChanged();
  });
  hide();
}

// Enter finds the next match and Shift+Enter the one before; in the
// replace field Enter replaces.
bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (watched == replace_edit_)
        ReplaceOne();
      else if (key->modifiers() & Qt::ShiftModifier)
        FindPrevious();
      else
        FindNext();
      // The key is consumed so that the line edit does not also act on Enter.
      return true;
    }
  }
  return QToolBar::eventFilter(watched, event);
}

FindQuery FindBar::Query() const { return {find_edit_->text(), names_->isChecked()}; }

bool FindBar::ReplaceShown() const { return open_ && replace_edit_->isVisibleTo(this); }

bool FindBar::IsFound(int slot) const {
  // This is false while a run goes, so the field and the map draw no marks during a run.
  return open_ && !document_.Running() && slot >= 0 && slot < kSlotCount && found_[size_t(slot)];
}

QString FindBar::StatusText() const { return status_->text(); }

void FindBar::OpenFind() { Open(false); }

void FindBar::OpenReplace() { Open(true); }

void FindBar::Open(bool with_replace) {
  if (document_.Running()) {
    ui_.Beep();
    return;
  }
  // The row's visibility is set on every Open, so Ctrl+F on an open replace bar hides the replace
  // row again.
  for (QWidget* w : replace_row_) w->setVisible(with_replace);
  const bool was_open = open_;
  open_ = true;
  show();
  find_edit_->setFocus(Qt::ShortcutFocusReason);
  find_edit_->selectAll();
  // The document may have changed while the bar was closed, because follow ignores changes then.
  // So the first opening discards the cache and searches every slot.
  if (!was_open) {
    searched_valid_ = false;
    Refind();
    ShowStatus();
    emit marksChanged();  // the marks of the last search show again
    emit openChanged(true);
  }
}

void FindBar::Close() {
  if (!open_) return;
  open_ = false;
  hide();
  emit marksChanged();
  emit openChanged(false);
}

void FindBar::QueryChanged() {
  // Cached texts cannot answer a new query, so every slot must be searched again.
  searched_valid_ = false;
  Refind();
  ShowStatus();
}

// A slot is searched again only when the cache is invalid or its text differs from the one last
// read. matches_ is rebuilt, in ascending slot order as NextMatch requires, only when some slot's
// found flag flipped. For example, if slot 5 changes from "A" to "B" under the term "a", found_[5]
// turns false, matches_ loses 5, and marksChanged is emitted.
void FindBar::Refind() {
  const FindQuery query = Query();
  const TaskTable& table = document_.tasks();
  bool changed = false;
  for (int i = 0; i < kSlotCount; ++i) {
    const QString& text = table[i].text;
    if (searched_valid_ && searched_[size_t(i)] == text) continue;
    searched_[size_t(i)] = text;
    const bool found = !finder_.Find(text, query).isEmpty();
    changed |= found != found_[size_t(i)];
    found_[size_t(i)] = found;
  }
  searched_valid_ = true;
  if (!changed) return;
  matches_.clear();
  for (int i = 0; i < kSlotCount; ++i)
    if (found_[size_t(i)]) matches_.append(i);
  emit marksChanged();
}

// A non-empty note is shown as given and remembered, so follow can show it again. Otherwise, with
// a term, the status reads not found, or "m 件中 k 件目" with k counted from 1 when the selected slot
// is a match, or just the count.
void FindBar::ShowStatus(const QString& note) {
  status_note_ = note;
  QString text = note;
  if (text.isEmpty() && !find_edit_->text().isEmpty()) {
    const qsizetype at = matches_.indexOf(document_.Selected());
    if (matches_.isEmpty())
      text = kNotFound;
    else if (at >= 0)
      text = QStringLiteral("%1 件中 %2 件目").arg(matches_.size()).arg(at + 1);
    else
      text = QStringLiteral("%1 件").arg(matches_.size());
  }
  status_->setText(text);
}

bool FindBar::MayAct() {
  if (!open_) Open(false);  // 次を検索 from the menu with the bar closed
  // Open beeps and leaves open_ false during a run, which is why open_ is checked again here.
  if (document_.Running() || !open_) {
    ui_.Beep();
    return false;
  }
  if (find_edit_->text().isEmpty()) {
    ui_.Beep();
    find_edit_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // The matches are brought up to date before the command reads them.
  Refind();
  return true;
}

void FindBar::FindNext() { Go(false); }

void FindBar::FindPrevious() { Go(true); }

void FindBar::Go(bool backwards) {
  if (!MayAct()) return;
  // NextMatch returns -1 only when there are no matches.
  const int slot = NextMatch(matches_, document_.Selected(), backwards);
  if (slot < 0) {
    ui_.Beep();
    ShowStatus(kNotFound);
    return;
  }
  // The selection is read before show_match, because show_match moves it.
  const int from = document_.Selected();
  if (show_match) show_match(slot);
  // Past the last match the search goes round: the bar says so.
  const bool round = from >= 0 && (backwards ? slot >= from : slot <= from);
  // The plain position text is composed first, and the round-trip remark is then appended as a
  // note.
  ShowStatus();
  if (round)
    ShowStatus(StatusText() +
               (backwards ? QStringLiteral("（末尾に戻りました）") : QStringLiteral("（先頭に戻りました）")));
}

void FindBar::ReplaceOne() {
  if (!MayAct()) return;
  const int slot = document_.Selected();
  // When the selected slot is not a match, the first press only navigates.
  if (slot < 0 || !found_[size_t(slot)]) {
    Go(false);  // the first press finds the task to replace in
    return;
  }
  // The plan covers only the selected slot. A refused replacement leaves the text as it was and
  // shows the message.
  const ReplacementPlan plan = finder_.Plan(document_.tasks(), {slot}, Query(), replace_edit_->text());
  if (!plan.refused.isEmpty())
    ui_.prompter().Message(kAppTitle, RefusedReplacementMessage(document_.tasks(), plan.refused));
  else
    document_.ReplaceTexts(plan.accepted);
  // The bar moves on from the selected slot whether or not the text was replaced, so a refused
  // task is passed over rather than retried.
  Go(false);
}

void FindBar::ReplaceAll() {
  if (!MayAct()) return;
  if (matches_.isEmpty()) {
    ui_.Beep();
    ShowStatus(kNotFound);
    return;
  }
  const ReplacementPlan plan = finder_.Plan(document_.tasks(), matches_, Query(), replace_edit_->text());
  // Announced first, so the message names the tasks as they still stand.
  const QString refused =
      plan.refused.isEmpty() ? QString() : RefusedReplacementMessage(document_.tasks(), plan.refused);
  // All accepted texts go to the document in a single ReplaceTexts call.
  if (!plan.accepted.isEmpty()) document_.ReplaceTexts(plan.accepted);
  ShowStatus(QStringLiteral("%1 件を置換しました").arg(plan.accepted.size()));
  // The message about refused tasks comes after the status already reports the replaced count.
  if (!refused.isEmpty()) ui_.prompter().Message(kAppTitle, refused);
}
