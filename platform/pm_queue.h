#pragma once
// One round of the window thread's loop, and the modal loop built on it
// (pm_queue.cpp, which also holds the message queue itself). WinGetMsg runs
// the same round; a dialog or message box runs ModalLoop until it is
// dismissed.

#include "platform/pmwin.h"

namespace pm {

// One round of the window thread's loop: answers the next posted message or
// WM_PAINT in *msg, or false after handling user input (waiting for it when
// wait is set).
bool NextMessage(QMSG* msg, bool wait);

// Wakes the window thread from another one: its next round of events runs
// RefreshAsAsked (pm_surface.h). Any thread.
void WakeWindowThread();

// True while a window waits for the next screen refresh to be painted again.
bool PaintWaitsForRefresh();

// Dispatches until done answers true or WM_QUIT comes (which is put back).
template <typename Done>
void ModalLoop(Done done) {
  while (!done()) {
    QMSG msg;
    if (!NextMessage(&msg, true)) continue;
    if (msg.msg == WM_QUIT) {
      WinPostMsg(msg.hwnd, msg.msg, msg.mp1, msg.mp2);
      return;
    }
    WinDispatchMsg(0, &msg);
  }
}

}  // namespace pm
