#pragma once
// The message queue and the loops that empty it (pm_queue.cpp): posting,
// sending to a window's procedure, one round of the window thread's loop,
// and the modal loop built on it. WinGetMsg runs the same round; a dialog or
// message box runs ModalLoop until it is done (pm_modal.h).

#include "platform/pmwin.h"

namespace pm {

// The anchor block and the message queue; the layer has one of each.
constexpr HAB THE_HAB = 1;
constexpr HMQ THE_HMQ = 1;

// The queue's part of WinInitialize, before the window thread starts, and of
// WinTerminate: its waker and poll timer, then (on the window thread, with
// the queue's lock held, so that no post is let in meanwhile) the window
// thread's end.
void StartQueue();
void EndQueue();
// Drops every posted message.
void ClearQueue();

// One round of the window thread's loop: answers the next posted message or
// WM_PAINT in *msg, or false after handling user input (waiting for it when
// wait is set).
bool NextMessage(QMSG* msg, bool wait);

// Wakes the window thread from another one: its next round of events runs
// RefreshAsAsked (graphics/refresh.h), which the refresh timer was given this
// for. Any thread.
void WakeWindowThread();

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
