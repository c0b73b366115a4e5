/*
 * Exposes the task field to screen readers as a list whose items are the used slots in slot order,
 * and announces changes to that list. FieldFactory gives Qt a FieldAccessible for each TaskField.
 * That list creates a BoxAccessible for a slot on first request, registers it, and keeps its id
 * until the list itself is destroyed. A box holds nothing but its slot and reads everything from
 * the field's shown table each time. FieldAnnouncer, owned by the field, listens to the document
 * and turns selection, text, link and slot-set changes into accessibility events whose child index
 * comes from ItemOf.
 */
#include "editor/field_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QPointer>
#include <QWindow>
#include <array>

#include "editor/program_document.h"
#include "editor/task_field.h"

namespace {

// Used only when the widget has no accessible name or description of its own.
const QString kFieldName = QStringLiteral("ﾀｽｸﾌｨｰﾙﾄﾞ");
const QString kFieldHelp =
    QStringLiteral("矢印キーでタスクを選び、Tab で次のタスクへ、Enter で命令を開き、Ctrl+L でつなぐ先を選びます");

// The item of a used box among the list's children: the used slots in slot order.
int ItemOf(const TaskTable& table, int slot) {
  // The item number counts the used slots below slot: with slots 0, 3 and 7 used, slot 7 is item
  // 2; a free or out-of-range slot gives -1.
  if (slot < 0 || slot >= kSlotCount || table[slot].Free()) return -1;
  int item = 0;
  for (int i = 0; i < slot; ++i)
    if (!table[i].Free()) ++item;
  return item;
}

// The inverse of ItemOf: it walks the used slots counting item down, so item 2 with slots 0, 3 and
// 7 used gives 7; an item past the last used slot gives -1.
int SlotOfItem(const TaskTable& table, int item) {
  if (item < 0) return -1;
  for (int i = 0; i < kSlotCount; ++i)
    if (!table[i].Free() && item-- == 0) return i;
  return -1;
}

// One box: no object of its own, read from the table the field shows.
class BoxAccessible : public QAccessibleInterface {
 public:
  BoxAccessible(TaskField* field, int slot) : field_(field), slot_(slot) {}

  // A box is valid only while the field exists and its slot is still used; a box whose task was
  // deleted stays registered but reports invalid, with empty text and rect.
  bool isValid() const override { return field_ && !field_->Shown()[slot_].Free(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return field_ ? field_->window()->windowHandle() : nullptr; }
  // The parent is whatever interface Qt has for the field, which the factory makes a
  // FieldAccessible.
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(field_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    const TaskTable& table = field_->Shown();
    switch (t) {
      case QAccessible::Name: return TaskLine(slot_, table[slot_].text);
      case QAccessible::Description: return BoxDescription(table, slot_);
      default: return {};
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    // BoxArea is in field coordinates; only the top-left corner is mapped to the screen, and the
    // size is kept as is.
    const QRect local = field_->BoxArea(slot_).toAlignedRect();
    return QRect(field_->mapToGlobal(local.topLeft()), local.size());
  }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    // Selected mirrors the box's highlight flag, while focused needs both keyboard focus on the
    // field and this slot being the table's selected one, so several boxes may be selected but at
    // most one is focused.
    s.selected = field_->Shown()[slot_].highlighted;
    s.focused = field_->hasFocus() && field_->Shown().Selected() == slot_;
    // Marked offscreen when the box lies wholly outside the field's own rectangle.
    if (!field_->rect().intersects(field_->BoxArea(slot_).toAlignedRect())) s.offscreen = true;
    return s;
  }

  int slot() const { return slot_; }

 private:
  QPointer<TaskField> field_;
  int slot_;
};

// The field: a list of its used boxes. Each box's interface is made when
// first asked for and kept (by slot) as long as the field's.
class FieldAccessible : public QAccessibleWidget {
 public:
  explicit FieldAccessible(TaskField* field) : QAccessibleWidget(field, QAccessible::List) {}
  // Only ids registered by Box are deleted; slots never asked for still hold zero.
  ~FieldAccessible() override {
    for (QAccessible::Id id : ids_)
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
  }

  // Counts used slots, matching the item numbering of ItemOf and SlotOfItem.
  int childCount() const override { return kSlotCount - Field()->Shown().FreeSlotCount(); }
  QAccessibleInterface* child(int index) const override { return Box(SlotOfItem(Field()->Shown(), index)); }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const auto* box = dynamic_cast<const BoxAccessible*>(child);
    // Interfaces that are not boxes fall back to the widget's own lookup.
    return box ? ItemOf(Field()->Shown(), box->slot()) : QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // Qt passes screen coordinates, while BoxAt takes field coordinates; Box turns any free or
    // out-of-range slot into null.
    return Box(Field()->BoxAt(Field()->mapFromGlobal(QPoint(x, y))));
  }
  QAccessibleInterface* focusChild() const override {
    // Without focus no child is focused, even when a slot is selected.
    return Field()->hasFocus() ? Box(Field()->Shown().Selected()) : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    // A name or description set on the widget wins over the built-in ones.
    const QString own = QAccessibleWidget::text(t);
    if (!own.isEmpty()) return own;
    if (t == QAccessible::Name) return kFieldName;
    if (t == QAccessible::Description) return kFieldHelp;
    return own;
  }

 private:
  TaskField* Field() const { return static_cast<TaskField*>(widget()); }
  QAccessibleInterface* Box(int slot) const {
    if (slot < 0 || slot >= kSlotCount || Field()->Shown()[slot].Free()) return nullptr;
    // The reference writes a new id straight into ids_, which is mutable because Qt calls these
    // lookups on a const interface.
    QAccessible::Id& id = ids_[size_t(slot)];
    // Registration hands the interface to Qt's registry; deleteAccessibleInterface in the
    // destructor is what frees it.
    if (id == 0) id = QAccessible::registerAccessibleInterface(new BoxAccessible(Field(), slot));
    return QAccessible::accessibleInterface(id);
  }

  mutable std::array<QAccessible::Id, kSlotCount> ids_{};
};

QAccessibleInterface* FieldFactory(const QString& class_name, QObject* object) {
  // The class name is checked before the cast, so other widgets fall through to Qt's other
  // factories.
  if (class_name == QLatin1String("TaskField"))
    if (auto* field = qobject_cast<TaskField*>(object)) return new FieldAccessible(field);
  return nullptr;
}

void Send(TaskField& field, QAccessible::Event type, int item) {
  // Item -1 means there is no box to name, so nothing is sent.
  if (item < 0) return;
  QAccessibleEvent event(&field, type);
  event.setChild(item);
  QAccessible::updateAccessibility(&event);
}

// Follows the document for the screen reader: the selection, the texts and
// links of changed boxes, and boxes that come and go.
class FieldAnnouncer : public QObject {
 public:
  // Parented to the field, so it is deleted with it; the used set, texts and links are recorded at
  // the start so the first change has something to compare against.
  FieldAnnouncer(TaskField& field, ProgramDocument& document) : QObject(&field), field_(field) {
    connect(&document, &ProgramDocument::selectionChanged, this, &FieldAnnouncer::SelectionChanged);
    connect(&document, &ProgramDocument::slotsChanged, this, &FieldAnnouncer::SlotsChanged);
    // A reset passes no changed slots, which SlotsChanged treats as a full reorder.
    connect(&document, &ProgramDocument::tableReset, this, [this] { SlotsChanged({}); });
    field.installEventFilter(this);
    used_ = UsedNow();
    for (int i = 0; i < kSlotCount; ++i) Remember(i);
    selected_ = field_.Shown().Selected();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The field's own focus event comes first; the selected box is read after it.
    if (watched == &field_ && event->type() == QEvent::FocusIn)
      Send(field_, QAccessible::Focus, ItemOf(field_.Shown(), field_.Shown().Selected()));
    // Returning false lets the field still receive every event it watches.
    return false;
  }

 private:
  std::array<bool, kSlotCount> UsedNow() const {
    std::array<bool, kSlotCount> used{};
    for (int i = 0; i < kSlotCount; ++i) used[size_t(i)] = !field_.Shown()[i].Free();
    return used;
  }

  void SelectionChanged(int slot) {
    const int was = selected_;
    selected_ = slot;
    const TaskTable& table = field_.Shown();
    // The old item is told it lost the selection before the new one gains it; when the slot is
    // unchanged only the new one is sent, so a repeated selection still reaches the reader.
    if (was != slot) Send(field_, QAccessible::Selection, ItemOf(table, was));
    Send(field_, QAccessible::Selection, ItemOf(table, slot));
    if (field_.hasFocus()) Send(field_, QAccessible::Focus, ItemOf(table, slot));
  }

  void SlotsChanged(const QList<int>& changed) {
    const std::array<bool, kSlotCount> used = UsedNow();
    // A change in which slots are used, or a reset, changes the item numbering, so single-item
    // events could name the wrong child; one reorder event makes the reader rebuild the list
    // instead, and every remembered text and link is refreshed to match.
    const bool reordered = used != used_ || changed.isEmpty();
    used_ = used;
    const TaskTable& table = field_.Shown();
    if (reordered) {
      for (int i = 0; i < kSlotCount; ++i) Remember(i);
      QAccessibleEvent event(&field_, QAccessible::ObjectReorder);
      QAccessible::updateAccessibility(&event);
      return;
    }
    // A text or a link changed (not a mere move): the box reads anew, and
    // so do those that lead to it.
    for (int slot : changed) {
      // Slots whose text and link equal what was last told are skipped, so moving a box sends
      // nothing.
      if (table[slot].text == said_text_[size_t(slot)] && table.Next(slot) == said_next_[size_t(slot)]) continue;
      Remember(slot);
      Send(field_, QAccessible::NameChanged, ItemOf(table, slot));
      Send(field_, QAccessible::DescriptionChanged, ItemOf(table, slot));
      // Boxes that link to this slot name it in their description, so they get a description
      // change too.
      for (int i = 0; i < kSlotCount; ++i)
        if (i != slot && !table[i].Free() && table.Next(i) == slot)
          Send(field_, QAccessible::DescriptionChanged, ItemOf(table, i));
    }
  }

  void Remember(int slot) {
    said_text_[size_t(slot)] = field_.Shown()[slot].text;
    said_next_[size_t(slot)] = field_.Shown().Next(slot);
  }

  TaskField& field_;
  std::array<bool, kSlotCount> used_{};
  // What the reader was last told of each slot.
  std::array<QString, kSlotCount> said_text_;
  std::array<int, kSlotCount> said_next_{};
  int selected_ = -1;
};

}  // namespace

QString BoxDescription(const TaskTable& table, int slot) {
  if (slot < 0 || slot >= kSlotCount || table[slot].Free()) return {};
  const int next = table.Next(slot);
  QString description = next >= 0 && next != slot && !table[next].Free()
                            ? QStringLiteral("次：") + TaskLine(next, table[next].text)
                            : QStringLiteral("次：なし");
  QStringList before;
  for (int i = 0; i < kSlotCount; ++i)
    if (i != slot && !table[i].Free() && table.Next(i) == slot) before << QStringLiteral("タスク %1").arg(i);
  if (!before.isEmpty()) description += QStringLiteral("　前：") + before.join(QStringLiteral("、"));
  return description;
}

void InstallFieldAccessibility(TaskField& field, ProgramDocument& document) {
  // Called for each field, and each call also makes its own announcer.
  QAccessible::installFactory(FieldFactory);
  // Names are set only when empty, so a name given elsewhere is kept; FieldAccessible::text then
  // returns these widget texts.
  if (field.accessibleName().isEmpty()) field.setAccessibleName(kFieldName);
  if (field.accessibleDescription().isEmpty()) field.setAccessibleDescription(kFieldHelp);
  // The announcer is owned by the field through its QObject parent.
  new FieldAnnouncer(field, document);
}

// Sends a focus event whether or not the field has focus, so a link candidate can be read while
// the selection stays elsewhere.
void AnnounceFieldItem(TaskField& field, int slot) { Send(field, QAccessible::Focus, ItemOf(field.Shown(), slot)); }
