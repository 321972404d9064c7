#pragma once
// The refresh timer (refresh.cpp): the one timer that shows the windows'
// images on the screen, at most about sixty times a second, and sleeps while
// nothing is to be shown. (The queue's pollTimer, in windows/pm_queue.cpp, is
// the other timer of the layer: it only looks at the message queue.)
//
// A refresh sets the pels left waiting, has each widget repaint the part of
// its image that changed, and counts itself: the loop gives a window at most
// one WM_PAINT per refresh (RefreshNumber, FirstInvalid).
//
// The graphics room never calls the window thread's loop by name: it is
// given one callback, wake, that another thread calls when an image changed
// while the timer sleeps; the loop's answer (RefreshAsAsked) starts it again.

#include "platform/table/pm_table.h"

namespace pm {

// From WinInitialize to WinTerminate, on the window thread. wake: any
// thread's way to have the window thread call RefreshAsAsked soon.
void StartRefreshTimer(void (*wake)());
void StopRefreshTimer();
// The window thread's part of a wake another thread asked for.
void RefreshAsAsked();
// The loop is about to wait while a window painted in this refresh is
// invalid again: the timer, asleep, starts so that the next refresh comes.
void RefreshForPaint();
bool RefreshAsleep();
// Counts the screen refreshes.
ULONG RefreshNumber();

// The first visible window that is invalid, in creation order, so that a
// parent paints before its children; with throttled, only one that has had
// no WM_PAINT from the loop in this screen refresh (paintedInRefresh).
Window* FirstInvalid(bool throttled);

}  // namespace pm
