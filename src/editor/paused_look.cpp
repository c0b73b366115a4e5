/*
 * Decides which input events the editor may take while a run goes, and finds free room in a
 * rectangle. Inside walks an object's parent chain, so a child widget counts as part of the
 * TaskField, TaskMap, QScrollBar, TaskManager or RunPanel that holds it. EditorTakesDuringRun asks
 * LetThroughWhilePaused first when paused, then admits mouse and wheel events over the run panel.
 * Anything not matched returns false. UncoveredPart stands apart as pure QRect geometry.
 */
#include "editor/paused_look.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <array>

#include "editor/panels.h"
#include "editor/task_field.h"
#include "editor/task_manager.h"
#include "editor/task_map.h"

namespace {

// The editor's actions that change only the view or the breakpoints.
constexpr std::array kLookingActions = {"L2_Breakpoint", "L2_ZoomIn", "L2_ZoomOut", "L2_ZoomReset", "L2_ShowAll"};

template <typename T>
bool Inside(const QObject* object) {
  // The walk starts at the object itself, so an object that is a T matches; a null object gives
  // false.
  for (; object; object = object->parent())
    if (qobject_cast<const T*>(object)) return true;
  return false;
}

}  // namespace

bool LetThroughWhilePaused(const QObject* watched, const QEvent& event) {
  const bool field = Inside<TaskField>(watched);
  const bool map = Inside<TaskMap>(watched);
  const bool bar = Inside<QScrollBar>(watched);
  switch (event.type()) {
    case QEvent::Shortcut: {
      // A Shortcut event is judged on the QAction that owns the shortcut; any other watched object
      // is held back.
      const auto* action = qobject_cast<const QAction*>(watched);
      if (!action) return false;
      for (const char* name : kLookingActions)
        if (action->objectName() == QLatin1String(name)) return true;
      return false;
    }
    // Unaccepted, it lets the shortcuts above find their key; a key that
    // is no shortcut still goes to the run.
    case QEvent::ShortcutOverride: return true;
    case QEvent::Wheel: return field || map || bar || Inside<TaskManager>(watched);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      // For a release, buttons() no longer holds the released button, so button() is ORed in;
      // press and release of one button then give the same mask. A move has button() NoButton, so
      // only held buttons count.
      const Qt::MouseButtons buttons = mouse.buttons() | mouse.button();
      // Exact comparisons: a chord such as left plus middle matches no case and is held back.
      if (buttons == Qt::NoButton) return field || map || bar;  // hover: tips
      if (buttons == Qt::MiddleButton) return field;            // panning
      if (buttons == Qt::LeftButton) return map || bar;
      return false;
    }
    default: return false;
  }
}

bool EditorTakesDuringRun(const QObject* watched, const QEvent& event, bool paused) {
  // The pause allowances come first, so what they let through is taken even outside the run panel.
  if (paused && LetThroughWhilePaused(watched, event)) return true;
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      const auto& mouse = static_cast<const QMouseEvent&>(event);
      // Right counts whether it caused the event or is held during it, so a move with the right
      // button down is held back too.
      const bool right = mouse.button() == Qt::RightButton || (mouse.buttons() & Qt::RightButton);
      return !right && Inside<RunPanel>(watched);
    }
    case QEvent::Wheel: return Inside<RunPanel>(watched);
    default: return false;
  }
}

QRect UncoveredPart(const QRect& field, const QRect& cover, QSize need) {
  const QRect covered = field & cover;
  // No overlap returns the whole field, even when it is smaller than need.
  if (covered.isEmpty()) return field;
  // Inclusive corners: when the cover reaches the field's left edge the left strip's right is left
  // minus one, width zero. Field 0..99 across with cover 60..99 gives a left strip 60 wide and a
  // right strip 0 wide.
  const std::array strips = {
      QRect(QPoint(field.left(), field.top()), QPoint(covered.left() - 1, field.bottom())),
      QRect(QPoint(covered.right() + 1, field.top()), QPoint(field.right(), field.bottom())),
      QRect(QPoint(field.left(), field.top()), QPoint(field.right(), covered.top() - 1)),
      QRect(QPoint(field.left(), covered.bottom() + 1), QPoint(field.right(), field.bottom())),
  };
  // Starts null, so a strip wins only with a larger, nonzero area; ties keep the earlier of left,
  // right, above, below, and a result of zero area stays empty.
  QRect best;
  for (const QRect& strip : strips)
    if (strip.width() >= need.width() && strip.height() >= need.height() &&
        qint64(strip.width()) * strip.height() > qint64(best.width()) * best.height())
      best = strip;
  return best;
}
