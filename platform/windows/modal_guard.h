#pragma once
// The modality guard (modal_guard.cpp): the stack of the layer's modal
// windows that are open, and the event filter that keeps input from every
// other window while one is.
//
// The modality is the layer's own, not Qt's: Qt's would drop the keys that
// the window system sends the owner after the modal window shows and before
// the window manager has given it the focus. While the guard is on, the
// windows other than the innermost modal one and its own get no pointer
// input (a press brings the modal window to the front) and no window
// manager's close; and every key, the modal window's own too, waits in the
// key queue (key_turns.h).

class QWidget;

namespace pm {

// A modal window's loop begins: it is the innermost, and the guard is on.
void OpenModal(QWidget* modal);
// Its loop has ended: it leaves the stack (with any deleted meanwhile), and
// the guard goes off when none is left. Answers whether one is left.
bool CloseModal(QWidget* modal);
// The modal window whose loop runs innermost now, or null.
QWidget* InnermostModal();
// Whether top is the modal window or one of its own windows (a popup of a
// control, a window it owns), however deep.
bool OwnedByModal(QWidget* top, const QWidget* modal);

}  // namespace pm
