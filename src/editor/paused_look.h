#pragma once
#include <QRect>

class QEvent;
class QObject;

// What a paused run lets the user do in the editor: look around, never
// edit. The task field can be scrolled (wheel, scroll bars, the middle
// button), zoomed and hovered for its tips; the map takes clicks, the task
// manager scrolls; the actions that only change the view or the
// breakpoints keep their keys. Presses that would select, drag or open a
// dialog, context menus and drops stay with the run's gate.
bool LetThroughWhilePaused(const QObject* watched, const QEvent& event);

// What the editor takes during a run: the scrolling of its two panels (the
// right button over a panel's list, which closes it, is kept back), and
// while paused what LetThroughWhilePaused allows.
bool EditorTakesDuringRun(const QObject* watched, const QEvent& event, bool paused);

// The part of `field` that `cover` leaves free, both in the same
// coordinates: all of it when the cover misses it, else the largest of the
// strips left of, right of, above and below the cover that holds `need`
// (empty when none does).
QRect UncoveredPart(const QRect& field, const QRect& cover, QSize need);
