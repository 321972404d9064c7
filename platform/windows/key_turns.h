#pragma once
// The key filter (key_turns.cpp): every key typed into a frame, its menu bar
// or one of its menus, and while a modal window of the layer is open every
// key of the program, joins the frame's key queue (key_queue.h), pressed and
// released, and acts on nothing where it was typed: no accelerator, no menu
// key, no Qt shortcut (Alt+F) there and then. It goes, in its turn, to the
// window that has the keyboard then (DeliverTypedKey, frame_widget.h).
//
// So keys typed at any speed are acted on in their order, whatever opens or
// closes between them: a menu would otherwise take the keys typed while it
// is open ahead of keys typed before it that still wait, and keys that
// waited while it opened would go to the frame under it; a key typed behind
// an Esc that closes a dialog reaches the window under it, and a key the
// window system sent the owner reaches the modal window behind the keys
// typed before it. Keys typed outside the modal window into a window without
// a frame are dropped.

namespace pm {

// Installs the key filter on the application, once (WinInitialize).
void WatchKeys();

}  // namespace pm
