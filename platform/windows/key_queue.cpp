// The key queue: typed keys kept by number until their WM_TYPEDKEY is taken
// (key_queue.h tells the way of a key).

#include "platform/windows/key_queue.h"

#include <QtCore/QCoreApplication>
#include <deque>

#include "platform/pm_testing.h"
#include "platform/table/pm_table.h"

namespace pm {
namespace {

// The keys that wait for their turn, each with the number its WM_TYPEDKEY
// carries, in typing order.
struct TypedKey {
  ULONG number;
  std::unique_ptr<QKeyEvent> event;
};
std::deque<TypedKey> typedKeys;
ULONG typedKeyNumber = 0;

// The typed key being delivered now, which goes where it is sent.
const QEvent* deliveredKey = nullptr;
// Set while a typed key is delivered as a translation (SendTypedKey).
bool deliveringTypedKey = false;

}  // namespace

bool QueueKey(HWND frame, const QKeyEvent& e) {
  const ULONG number = ++typedKeyNumber;
  if (!WinPostMsg(frame, WM_TYPEDKEY, MPFROMLONG(number), nullptr)) return false;
  typedKeys.push_back({number, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(e.clone()))});
  return true;
}

std::unique_ptr<QKeyEvent> TakeTypedKey(ULONG number) {
  while (!typedKeys.empty() && typedKeys.front().number < number) typedKeys.pop_front();
  if (typedKeys.empty() || typedKeys.front().number != number) return nullptr;
  std::unique_ptr<QKeyEvent> key = std::move(typedKeys.front().event);
  typedKeys.pop_front();
  return key;
}

// A key delivered while another is (a dialog opened by the outer key's
// command) leaves the outer one's state as it found it.
void SendTypedKey(QObject* target, QKeyEvent& key, bool asTranslation) {
  const bool outer = deliveringTypedKey;
  const QEvent* outerKey = deliveredKey;
  if (asTranslation) deliveringTypedKey = true;
  deliveredKey = &key;
  QCoreApplication::sendEvent(target, &key);
  deliveringTypedKey = outer;
  deliveredKey = outerKey;
}

bool IsDeliveredKey(const QEvent* e) { return e == deliveredKey; }

bool DeliveringTypedKey() { return deliveringTypedKey; }

void PostCommand(HWND to, USHORT id, USHORT source) {
  if (DeliveringTypedKey()) WinSendMsg(to, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
  else WinPostMsg(to, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, FALSE));
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Test seams

BOOL PmTypeKey(HWND frame, USHORT flags, char key) {
  Window* w = Find(frame);
  if (!w || w->kind != Kind::Frame) return FALSE;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (flags & AF_CONTROL) modifiers |= Qt::ControlModifier;
  if (flags & AF_SHIFT) modifiers |= Qt::ShiftModifier;
  Qt::Key qtKey;
  QString text;
  if (key >= 'A' && key <= 'Z') {
    qtKey = Qt::Key(Qt::Key_A + (key - 'A'));
    if (!(flags & AF_CONTROL)) text = QChar(flags & AF_SHIFT ? key : key - 'A' + 'a');
  } else if (key == PMKEY_DOWN) {
    qtKey = Qt::Key_Down;
  } else if (key == PMKEY_RETURN) {
    qtKey = Qt::Key_Return;
    text = "\r";
  } else if (key == PMKEY_ESCAPE) {
    qtKey = Qt::Key_Escape;
    text = "\x1B";
  } else {
    return FALSE;
  }
  return QueueKey(frame, QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
}
