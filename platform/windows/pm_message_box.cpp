// Message boxes: one OK button and a text, run modally by the same modal run
// as a dialog (pm_modal.h), or a test's recorder in the box's place.

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>
#include <memory>

#include "platform/desktop/top_level.h"
#include "platform/pm_testing.h"
#include "platform/table/pm_table.h"
#include "platform/windows/dialog_widget.h"
#include "platform/windows/pm_modal.h"

using namespace pm;

namespace {

PFNMSGBOXHOOK messageBoxHook = nullptr;

// A message box has a dialog border and no title bar: under a window manager
// a title bar brings a minimise button, and the box is not moveable anyway.
// It is modal by the layer's own loop and guard, not Qt's (a Qt message box
// would be application-modal for Qt).
class MessageBoxWidget : public QMessageBox {
 public:
  MessageBoxWidget(const QString& text, QWidget* owner)
      : QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, owner) {
    // Setting the modality makes the box its owner's child again with Qt's
    // own flags, so the flags come after it.
    setModal(false);
    setWindowModality(Qt::NonModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (QAbstractButton* ok = button(QMessageBox::Ok)) ok->setIcon(QIcon());
  }

 protected:
  void setVisible(bool visible) override {
    if (!visible && isVisible()) PassFocusToOwner(this);
    QMessageBox::setVisible(visible);
  }

  void paintEvent(QPaintEvent* e) override {
    QMessageBox::paintEvent(e);
    DrawDialogBorder(*this);
  }
};

}  // namespace

USHORT WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ caption, USHORT id, USHORT style) {
  if (messageBoxHook) return messageBoxHook(owner, text, caption, id, style);
  if (!OnWindowThread()) return MBID_ERROR;
  DeliverTypedAhead();
  const std::unique_ptr<QMessageBox> box(
      new MessageBoxWidget(QString::fromLatin1(text ? text : ""), OwnerWidget(owner)));
  box->setWindowTitle(QString::fromLatin1(caption ? caption : ""));
  if (box->windowTitle().isEmpty()) ClearWindowName(box.get());
  bool done = false;
  QObject::connect(box.get(), &QMessageBox::finished, [&done] { done = true; });
  RunModal(box.get(), owner, nullptr, nullptr, [&done] { return done; });
  return MBID_OK;
}

// ---------------------------------------------------------------- Test seams

void PmSetMessageBoxHook(PFNMSGBOXHOOK recorder) { messageBoxHook = recorder; }
