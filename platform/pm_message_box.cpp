// Message boxes: one OK button and a text, run modally by the layer's own
// loop as a dialog is, or a test's recorder in the box's place.

#include <QtWidgets/QMessageBox>
#include <memory>

#include "platform/pm_dialog.h"
#include "platform/pm_queue.h"
#include "platform/pm_table.h"
#include "platform/pm_testing.h"
#include "platform/pm_widgets.h"
#include "platform/pm_window.h"

using namespace pm;

namespace {

PFNMSGBOXHOOK messageBoxHook = nullptr;

}  // namespace

USHORT WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) {
  if (messageBoxHook) return messageBoxHook(owner, text, caption, id, style);
  if (!OnWindowThread()) return MBID_ERROR;
  DeliverTypedAhead();
  std::unique_ptr<QMessageBox> box(MakeMessageBox(QString::fromLatin1(text ? text : ""), OwnerWidget(owner)));
  box->setWindowTitle(QString::fromLatin1(caption ? caption : ""));
  if (box->windowTitle().isEmpty()) ClearWindowName(box.get());
  bool done = false;
  QObject::connect(box.get(), &QMessageBox::finished, [&done] { done = true; });
  box->show();
  box->setAttribute(Qt::WA_KeyboardFocusChange);  // its OK shows the focus, as a dialog's controls do
  BringToFront(box.get());
  BeginModal(box.get());
  ModalLoop([&done] { return done; });
  box->hide();
  EndModal(box.get(), owner);
  return MBID_OK;
}

// ---------------------------------------------------------------- Test seams

void PmSetMessageBoxHook(PFNMSGBOXHOOK recorder) { messageBoxHook = recorder; }
