#pragma once
// The key queue (key_queue.cpp): the keys typed into a frame, its menu bar or
// its menus, or into any window while a modal one is open, that wait in the
// message queue for their turn (key_turns.h puts them there).
//
// A key waits in the message queue like any other input: its WM_TYPEDKEY is
// posted to the frame behind the commands posted before it, and the key
// itself is kept here with the number that message carries. When the message
// is taken, the frame (frame_widget.cpp) takes the key back and delivers it:
// an accelerator is judged by the enable rules as they are then, its command
// carried out on the spot, as a translated key is (and so is the command of
// a menu item it chooses); and the key goes to the window that has the
// keyboard then. So Ctrl+I typed right behind Ctrl+T finds the run stopped,
// keys typed behind a command that opens a dialog reach that dialog, in
// order, and keys typed behind F10 reach the menu it opens.

#include <QtGui/QKeyEvent>
#include <memory>

#include "platform/pmwin.h"

namespace pm {

// A key typed into a frame, posted to it to wait for its turn behind what
// was posted before; mp1 is the key's number. A message of the layer alone,
// below WM_USER where the system has none.
constexpr USHORT WM_TYPEDKEY = 0x0FFE;

// Queues a copy of the key for frame; false when its WM_TYPEDKEY could not be
// posted.
bool QueueKey(HWND frame, const QKeyEvent& e);
// The key of that number, taken from the queue with those typed before it
// (whose messages went with their windows); null when it is no longer kept.
std::unique_ptr<QKeyEvent> TakeTypedKey(ULONG number);

// Sends a typed key whose turn has come to target. While it is delivered the
// key filter lets it through (IsDeliveredKey), and, with asTranslation, the
// command it makes (Enter on a button or a menu item, Esc) is carried out on
// the spot (PostCommand, DeliveringTypedKey), before the keys typed after it.
void SendTypedKey(QObject* target, QKeyEvent& key, bool asTranslation);
bool IsDeliveredKey(const QEvent* e);
// True while a typed key is delivered as a translation.
bool DeliveringTypedKey();

// A command of a control or of Esc: sent at once while a typed key is
// delivered as a translation, else posted.
void PostCommand(HWND to, USHORT id, USHORT source);

}  // namespace pm
