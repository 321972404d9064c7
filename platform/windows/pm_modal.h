#pragma once
// The modal run (pm_modal.cpp): what every modal window of the layer does,
// dialogs (pm_dialog.cpp) and message boxes (pm_message_box.cpp) alike. It
// is shown, brought to the front and begun (open menus close, the window
// manager is told it is modal, the modality guard takes it as innermost);
// then the layer's own loop runs (ModalLoop, pm_queue.h), so that posted
// messages and paints of every window go on, until it is done; then it is
// hidden and ended: the owner's top-level window is activated again when no
// other modal window is open, else the innermost one still open is brought
// to the front.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <functional>

#include "platform/pmwin.h"

namespace pm {

// The top-level widget of owner's window, which a modal window is given as
// its owner; null when owner names no window with a widget.
QWidget* OwnerWidget(HWND owner);
// Takes the input typed before a modal window shows from Qt, so that it
// reaches the windows it was typed for (a frame's keys wait in the queue for
// their turn); called just before the modal window shows.
void DeliverTypedAhead();

// The modal run of widget, owned by owner's window. shown runs once it is
// shown, before it is brought to the front; begun once its modality has
// begun, before the loop; done is asked before every round of the loop. A
// widget deleted during the loop is not hidden.
void RunModal(const QPointer<QWidget>& widget, HWND owner, const std::function<void()>& shown,
              const std::function<void()>& begun, const std::function<bool()>& done);
// The end of a modal run alone, for a modal window that was never begun (a
// dialog dismissed before it showed).
void EndModal(QWidget* widget, HWND owner);

}  // namespace pm
