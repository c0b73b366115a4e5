#pragma once
#include <QObject>
#include <QPointer>
#include <functional>

#include "model/task_table.h"

class ProgramDocument;
class QKeyEvent;
class TaskField;
class QWidget;

// ---- Moving through the program by keyboard: rules over the table alone ----

enum class Heading { kLeft, kRight, kUp, kDown };

// Which boxes a move may land on (all used ones when empty).
using SlotFilter = std::function<bool(int slot)>;

// The used box an arrow key leads to from the box of `from`: the nearest
// one whose centre lies that way, looking first within 45 degrees of the
// heading and then anywhere on that side. Nearness weighs the sideways
// offset twice, so a box straight below wins over a nearer one off to the
// side. -1 when no box lies that way (boxes with the same centre are
// reached by Tab only).
int NearestBox(const TaskTable& table, int from, Heading heading, const SlotFilter& allowed = {});

// The allowed used box whose centre lies nearest to the centre of `from`'s
// box (`from` itself excepted); -1 when none.
int NearestAllowed(const TaskTable& table, int from, const SlotFilter& allowed);

// Every used slot once, in the order Tab visits them at chain ends: the
// start task's chain first, then each other chain from its head (a task
// nothing links to) in slot order, then whatever only a loop reaches.
std::vector<int> ChainOrder(const TaskTable& table);

// Tab: the task the slot links to; at the end of a chain, the head of the
// next chain (after the last, the start task's again). Without a used
// `slot`, the start task (or the first used slot).
int NextInChain(const TaskTable& table, int slot);

// Shift+Tab: a task that links to the slot (`came_from` when it does, as
// after a Tab), else, at a chain's head, the end of the chain before it.
// NextInChain and PreviousInChain undo each other along the chains.
int PreviousInChain(const TaskTable& table, int slot, int came_from = -1);

// The joint a link made from the selected `slot` would move: the slot
// itself when it is a joint, else the joint its link leads to; -1 when the
// slot ends in no joint (it links to a task already, or it is free).
int JointOf(const TaskTable& table, int slot);

// ---- The task field's keys ----

// What the field's keys do, with the document's operations: arrows select
// the nearest box that way, Tab and Shift+Tab follow the chain, Enter opens
// the selected task's dialog, and link mode (StartLink) attaches the
// selected task's joint to a task chosen with the arrow keys. Installed as
// an event filter on the field; the candidate of link mode is outlined
// over it.
class FieldKeys : public QObject {
  Q_OBJECT
 public:
  // `tell` shows a line in the status bar ("" clears it); `beep` answers a
  // key that can do nothing.
  FieldKeys(TaskField& field, ProgramDocument& document, std::function<void(const QString&)> tell,
            std::function<void()> beep);
  ~FieldKeys() override;

  // つなぐ: link mode for the selected task's joint. The field takes the
  // focus; the status bar says what to do.
  void StartLink();
  bool Linking() const { return joint_ >= 0; }
  // The task the link would go to now (-1 outside link mode).
  int Candidate() const { return candidate_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPressed(const QKeyEvent& key);
  bool LinkKey(const QKeyEvent& key);
  void SelectByKey(int slot, int came_from = -1);
  void ChooseCandidate(int slot);
  void FinishLink();
  void CancelLink(const QString& why);
  void FollowTable();
  bool MayLinkTo(int slot) const;
  void PlaceOutline();

  TaskField& field_;
  ProgramDocument& document_;
  std::function<void(const QString&)> tell_;
  std::function<void()> beep_;
  // Where the last Tab came from, so that Shift+Tab goes back the same way.
  int tab_from_ = -1, tab_to_ = -1;
  // Link mode: the joint being linked and the task it would go to.
  int joint_ = -1;
  int candidate_ = -1;
  QPointer<QWidget> outline_;
};
