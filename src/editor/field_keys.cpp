/*
 * Gives the task field its keyboard. Arrows move the selection to the nearest box in that
 * direction, Tab and Shift+Tab walk the chain of links, Enter opens the selected task, and a link
 * mode lets a joint be attached by choosing a target with the same keys. The free functions work
 * only on a TaskTable and choose slots by box centres and links. FieldKeys, a child of the field,
 * filters the field's events, drives the document's selection and Attach, and reports through its
 * tell and beep callbacks. Link mode lives in joint_ and candidate_, which are set back to -1 when
 * it ends in FinishLink or CancelLink (also reached from FollowTable after a table change), and
 * the dashed outline is hidden then.
 */
#include "editor/field_keys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "editor/field_accessible.h"
#include "editor/program_document.h"
#include "editor/task_field.h"

namespace {

QPointF CentreOf(const TaskRecord& r) { return {r.left + kBoxWidth / 2.0, r.top + kBoxHeight / 2.0}; }

bool Used(const TaskTable& table, int slot) { return slot >= 0 && slot < kSlotCount && !table[slot].Free(); }

// The slot a link leads to when it names a used slot other than its own.
int UsedNext(const TaskTable& table, int slot) {
  // A self-link or a link to a free slot counts as none, so chain walks never stall on a loop of
  // one.
  const int next = table.Next(slot);
  return next != slot && Used(table, next) ? next : -1;
}

}  // namespace

// Scores each allowed used box by its centre offset: along is the distance in the heading, across
// the sideways distance. Boxes with across <= along (a 90° cone) beat any box outside it, and
// within the same group the lowest along + 2*across wins. For example, heading right from (0,0), a
// box at (100,30) is in the cone with cost 160, while one at (40,50) is outside it and loses
// although nearer.
int NearestBox(const TaskTable& table, int from, Heading heading, const SlotFilter& allowed) {
  if (!Used(table, from)) return -1;
  const QPointF origin = CentreOf(table[from]);
  int best = -1;
  bool best_in_cone = false;
  double best_cost = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kSlotCount; ++i) {
    if (i == from || table[i].Free() || (allowed && !allowed(i))) continue;
    const QPointF d = CentreOf(table[i]) - origin;
    double along = 0, across = 0;
    switch (heading) {
      case Heading::kLeft: along = -d.x(), across = std::abs(d.y()); break;
      case Heading::kRight: along = d.x(), across = std::abs(d.y()); break;
      case Heading::kUp: along = -d.y(), across = std::abs(d.x()); break;
      case Heading::kDown: along = d.y(), across = std::abs(d.x()); break;
    }
    if (!(along > 0)) continue;  // behind, level with it, or no number at all
    const bool in_cone = across <= along;
    const double cost = along + 2 * across;
    // Once the best is in the cone, boxes outside it are skipped; a box in the cone replaces a
    // best outside it whatever the cost.
    if (best >= 0 && in_cone != best_in_cone) {
      if (!in_cone) continue;  // one within the cone was found already
    } else if (!(cost < best_cost)) {
      continue;  // the lower slot wins a tie
    }
    best = i;
    best_in_cone = in_cone;
    best_cost = cost;
  }
  return best;
}

// Plain straight-line distance in any direction, used to pick the first link candidate; ties keep
// the lower slot, since only a strictly smaller distance replaces the best.
int NearestAllowed(const TaskTable& table, int from, const SlotFilter& allowed) {
  if (!Used(table, from)) return -1;
  const QPointF origin = CentreOf(table[from]);
  int best = -1;
  double best_distance = std::numeric_limits<double>::infinity();
  for (int i = 0; i < kSlotCount; ++i) {
    if (i == from || table[i].Free() || (allowed && !allowed(i))) continue;
    const QPointF d = CentreOf(table[i]) - origin;
    const double distance = std::hypot(d.x(), d.y());
    if (distance < best_distance || best < 0) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// Lists every used slot once: first the chain from slot 0, then the chains from slots that nothing
// leads to, in slot order, then whatever is left, such as loops; each walk stops at a slot already
// visited. For example, 0→2, 5→3→2 and 4 alone give 0, 2, 4, 5, 3.
std::vector<int> ChainOrder(const TaskTable& table) {
  std::array<bool, kSlotCount> has_predecessor{}, visited{};
  for (int i = 0; i < kSlotCount; ++i)
    if (!table[i].Free())
      if (const int next = UsedNext(table, i); next >= 0) has_predecessor[size_t(next)] = true;
  std::vector<int> order;
  auto walk = [&](int slot) {
    for (; slot >= 0 && !visited[size_t(slot)]; slot = UsedNext(table, slot)) {
      visited[size_t(slot)] = true;
      order.push_back(slot);
    }
  };
  if (Used(table, 0)) walk(0);
  for (int i = 0; i < kSlotCount; ++i)
    if (!table[i].Free() && !has_predecessor[size_t(i)]) walk(i);
  for (int i = 0; i < kSlotCount; ++i)
    if (!table[i].Free()) walk(i);
  return order;
}

namespace {

// The neighbour of slot in the chain order, `step` places on (wrapping).
int Beside(const std::vector<int>& order, int slot, int step) {
  const auto at = std::find(order.begin(), order.end(), slot);
  // A slot not in the order gives the first entry, or -1 for an empty order.
  if (at == order.end()) return order.empty() ? -1 : order.front();
  const auto n = std::ptrdiff_t(order.size());
  // Adding n before the modulo keeps a step of -1 from the first place non-negative, so it wraps
  // to the last.
  return order[size_t(((at - order.begin()) + step + n) % n)];
}

}  // namespace

int NextInChain(const TaskTable& table, int slot) {
  // A selection that is not a used box starts at the head of the chain order.
  if (!Used(table, slot)) {
    const std::vector<int> order = ChainOrder(table);
    return order.empty() ? -1 : order.front();
  }
  // The box's own link is followed first; only a box with no usable link falls back to the next
  // place in the chain order, wrapping at the end.
  if (const int next = UsedNext(table, slot); next >= 0) return next;
  return Beside(ChainOrder(table), slot, +1);
}

int PreviousInChain(const TaskTable& table, int slot, int came_from) {
  const std::vector<int> order = ChainOrder(table);
  if (!Used(table, slot)) return order.empty() ? -1 : order.back();
  // came_from, given when Tab arrived here, undoes that Tab exactly; otherwise a predecessor is
  // chosen: the box just before in the chain order if it links here, else the lowest slot linking
  // here, else the previous chain place.
  if (came_from != slot && Used(table, came_from)) return came_from;
  const int before = Beside(order, slot, -1);
  int first_predecessor = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (table[i].Free() || UsedNext(table, i) != slot) continue;
    if (i == before) return before;  // the way the chain order came
    if (first_predecessor < 0) first_predecessor = i;
  }
  return first_predecessor >= 0 ? first_predecessor : before;
}

int JointOf(const TaskTable& table, int slot) {
  // The joint a link starts from is the slot itself if it is a joint, else the joint its link
  // leads to; -1 for neither, which StartLink reports as already linked.
  if (!Used(table, slot)) return -1;
  if (table[slot].IsJoint()) return slot;
  const int next = UsedNext(table, slot);
  return next >= 0 && table[next].IsJoint() ? next : -1;
}

// ---- FieldKeys ----

namespace {

const QColor kOutlineColour(0, 120, 215);

// The frame around the task a link would go to, drawn over the field.
class LinkOutline : public QWidget {
 public:
  explicit LinkOutline(QWidget* field) : QWidget(field) {
    setObjectName("LinkCandidate");
    // Transparent to the mouse and never focused, so clicks and keys still reach the field
    // beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(kOutlineColour, 3, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 3-pixel pen, so the whole stroke stays inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
  }
};

constexpr int kOutlineMargin = 4;

std::optional<Heading> HeadingOf(int key) {
  switch (key) {
    case Qt::Key_Left: return Heading::kLeft;
    case Qt::Key_Right: return Heading::kRight;
    case Qt::Key_Up: return Heading::kUp;
    case Qt::Key_Down: return Heading::kDown;
    default: return std::nullopt;
  }
}

// Keypad arrows and Enter carry the keypad modifier; dropping it lets them count as plain keys.
Qt::KeyboardModifiers Modifiers(const QKeyEvent& key) { return key.modifiers() & ~Qt::KeypadModifier; }

bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// The keys the field reads itself, before any shortcut could take them.
bool FieldKey(const QKeyEvent& key, bool linking) {
  const Qt::KeyboardModifiers mods = Modifiers(key);
  // Backtab arrives with Shift held, so Shift is allowed here, while every other field key needs
  // no modifier.
  if (key.key() == Qt::Key_Backtab) return mods == Qt::ShiftModifier || mods == Qt::NoModifier;
  if (mods != Qt::NoModifier) return false;
  if (HeadingOf(key.key()) || key.key() == Qt::Key_Tab || IsEnter(key)) return true;
  // Escape is a field key only in link mode; outside it Escape is left to shortcuts.
  return linking && key.key() == Qt::Key_Escape;
}

const QString kLinkHelp = QStringLiteral("（矢印キーか Tab で選び、Enter でつなぐ。Esc でやめる）");

}  // namespace

FieldKeys::FieldKeys(TaskField& field, ProgramDocument& document, std::function<void(const QString&)> tell,
                     std::function<void()> beep)
    : QObject(&field), field_(field), document_(document), tell_(std::move(tell)), beep_(std::move(beep)) {
  // Strong focus lets both Tab and clicks give the field focus, which the key handling needs.
  field_.setFocusPolicy(Qt::StrongFocus);
  field_.installEventFilter(this);
  outline_ = new LinkOutline(&field_);
  connect(&document_, &ProgramDocument::slotsChanged, this, &FieldKeys::FollowTable);
  connect(&document_, &ProgramDocument::tableReset, this, &FieldKeys::FollowTable);
  // A table change, a reset or the start of a run may end link mode; FollowTable decides.
  connect(&document_, &ProgramDocument::runningChanged, this, &FieldKeys::FollowTable);
}

FieldKeys::~FieldKeys() = default;

bool FieldKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &field_) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepting the override makes Qt deliver the key to the field as a KeyPress instead of
      // firing a shortcut.
      if (FieldKey(*static_cast<QKeyEvent*>(event), Linking())) event->accept();
      return false;
    case QEvent::KeyPress: return KeyPressed(*static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // A click ends link mode without a message; the click itself still reaches the field.
      if (Linking()) CancelLink({});
      return false;
    case QEvent::FocusOut: {
      // A menu or another window only borrows the focus.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (Linking() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        CancelLink(QStringLiteral("つなぐのをやめました"));
      return false;
    }
    case QEvent::Resize: PlaceOutline(); return false;
    default: return false;
  }
}

bool FieldKeys::KeyPressed(const QKeyEvent& key) {
  // While the program runs, keys pass through untouched.
  if (document_.Running()) return false;
  if (Linking()) return LinkKey(key);
  // Returning false hands keys that are not field keys back to the field's own handling.
  if (!FieldKey(key, false)) return false;
  const TaskTable& table = document_.tasks();
  const int selected = document_.Selected();
  if (const std::optional<Heading> heading = HeadingOf(key.key())) {
    // With no used box selected, any arrow selects the head of the chain order instead of moving.
    if (!Used(table, selected)) {
      SelectByKey(NextInChain(table, -1));
      return true;
    }
    const int to = NearestBox(table, selected, *heading);
    if (to < 0)
      beep_();
    else
      SelectByKey(to);
    return true;
  }
  if (key.key() == Qt::Key_Tab) {
    // Tab records where it came from, so an immediate Backtab can return there.
    SelectByKey(NextInChain(table, selected), selected);
    return true;
  }
  if (key.key() == Qt::Key_Backtab) {
    // tab_from_ counts only while the selection is still the box Tab reached; any other selection
    // makes Backtab choose by links.
    const int came_from = selected >= 0 && selected == tab_to_ ? tab_from_ : -1;
    SelectByKey(PreviousInChain(table, selected, came_from));
    return true;
  }
  // Enter: as a double-click on the box.
  if (Used(table, selected) && field_.on_open)
    field_.on_open(selected);
  else
    beep_();
  return true;
}

void FieldKeys::SelectByKey(int slot, int came_from) {
  // -1 from a chooser means there is nothing to go to, so it beeps.
  if (slot < 0) {
    beep_();
    return;
  }
  tab_from_ = came_from;
  // tab_to_ is cleared unless came_from is given, so only a selection made by Tab is remembered.
  tab_to_ = came_from >= 0 ? slot : -1;
  tell_({});  // what the last command said is done with
  document_.Select(slot);
  if (field_.on_select) field_.on_select(slot);
  field_.ShowTask(slot);
}

// A slot may take the link when the table finds a task that would attach to it from the joint;
// that task is also the one FinishLink selects.
bool FieldKeys::MayLinkTo(int slot) const { return document_.tasks().AttachingTask(joint_, slot) >= 0; }

void FieldKeys::StartLink() {
  // Starting again while linking first drops the old mode without a message.
  if (Linking()) CancelLink({});
  const TaskTable& table = document_.tasks();
  const int selected = document_.Selected();
  if (document_.Running()) {
    beep_();
    return;
  }
  if (!Used(table, selected)) {
    tell_(QStringLiteral("つなぐタスクを先に選んでください"));
    beep_();
    return;
  }
  const int joint = JointOf(table, selected);
  if (joint < 0) {
    tell_(QStringLiteral("タスク %1 はもうつながっています。つなぎ直すには先に Delete でｼﾞｮｲﾝﾄを外してください")
              .arg(selected));
    beep_();
    return;
  }
  joint_ = joint;
  // The first candidate is the allowed box nearest the joint, not the box nearest the selection.
  const int first = NearestAllowed(table, joint, [this](int slot) { return MayLinkTo(slot); });
  if (first < 0) {
    joint_ = -1;
    tell_(QStringLiteral("つなげるタスクがありません"));
    beep_();
    return;
  }
  // Focus moves to the field so the following keys reach this filter.
  field_.setFocus(Qt::ShortcutFocusReason);
  ChooseCandidate(first);
}

void FieldKeys::ChooseCandidate(int slot) {
  candidate_ = slot;
  // The candidate is shown, outlined, spelled out with the help text and announced to the screen
  // reader as the current item.
  field_.ShowTask(slot);
  PlaceOutline();
  tell_(QStringLiteral("つなぐ先：") + TaskLine(slot, document_.tasks()[slot].text) + kLinkHelp);
  AnnounceFieldItem(field_, slot);
}

bool FieldKeys::LinkKey(const QKeyEvent& key) {
  const TaskTable& table = document_.tasks();
  auto allowed = [this](int slot) { return MayLinkTo(slot); };
  if (!FieldKey(key, true)) {
    // A modifier alone keeps the mode; anything else ends it and does its own work.
    switch (key.key()) {
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_Meta: return false;
      // Returning false lets the key do its normal work after the mode ends.
      default: CancelLink(QStringLiteral("つなぐのをやめました")); return false;
    }
  }
  if (const std::optional<Heading> heading = HeadingOf(key.key())) {
    const int to = NearestBox(table, candidate_, *heading, allowed);
    if (to < 0)
      beep_();
    else
      ChooseCandidate(to);
    return true;
  }
  if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
    // Tab in link mode walks the chain order limited to allowed boxes; a candidate no longer in
    // that list jumps to its first entry.
    std::vector<int> candidates = ChainOrder(table);
    std::erase_if(candidates, [&](int slot) { return !allowed(slot); });
    ChooseCandidate(Beside(candidates, candidate_, key.key() == Qt::Key_Tab ? +1 : -1));
    return true;
  }
  if (key.key() == Qt::Key_Escape) {
    CancelLink(QStringLiteral("つなぐのをやめました"));
    return true;
  }
  // Only Enter is left here, since FieldKey admitted nothing else.
  FinishLink();
  return true;
}

void FieldKeys::FinishLink() {
  // Copied first, because link mode is cleared below before Attach runs.
  const int joint = joint_, target = candidate_;
  // AttachingTask is asked again because the table may have changed since the candidate was
  // chosen.
  const int from = document_.tasks().AttachingTask(joint, target);
  joint_ = candidate_ = -1;
  outline_->hide();
  if (from < 0 || !document_.Attach(joint, target)) {
    tell_(QStringLiteral("つなげませんでした"));
    beep_();
    return;
  }
  // SelectByKey clears the message, so the report is told after it.
  SelectByKey(from);
  tell_(QStringLiteral("タスク %1 をタスク %2 につなぎました").arg(from).arg(target));
}

void FieldKeys::CancelLink(const QString& why) {
  joint_ = candidate_ = -1;
  outline_->hide();
  tell_(why);
}

// An edit, an undo or a run may take the joint or the candidate away.
void FieldKeys::FollowTable() {
  if (!Linking()) return;
  const TaskTable& table = document_.tasks();
  // Link mode survives only if no run has started, the joint is still a used joint and the
  // candidate may still take the link; anything else cancels with a message.
  if (document_.Running() || !Used(table, joint_) || !table[joint_].IsJoint() || !MayLinkTo(candidate_)) {
    CancelLink(QStringLiteral("つなぐのをやめました"));
    return;
  }
  PlaceOutline();
}

void FieldKeys::PlaceOutline() {
  if (!Linking() || candidate_ < 0) {
    outline_->hide();
    return;
  }
  // Frames the candidate's box with a 4-pixel margin on each side, in field coordinates, since the
  // outline is the field's child.
  const QRect area = field_.BoxArea(candidate_)
                         .toAlignedRect()
                         .adjusted(-kOutlineMargin, -kOutlineMargin, kOutlineMargin, kOutlineMargin);
  outline_->setGeometry(area);
  outline_->show();
  // Raised so it is drawn over the field's other child widgets.
  outline_->raise();
}
