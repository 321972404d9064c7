// The window table: the record of every live window, found by handle, the
// chain of live records in creation order, which thread is the window
// thread, and which window a widget stands for. pm_table.h tells how handles
// name slots.

#include "platform/table/pm_table.h"

#include <QtCore/QVariant>
#include <array>
#include <deque>
#include <thread>

namespace pm {
namespace {

std::atomic<bool> started{false};
std::thread::id windowThread;

// The table: a record per slot, the generation of each slot's handles, and
// the handle now alive in each slot (0 when free) for other threads to check.
// Freed slots are reused oldest first, and only once enough of them are free,
// so that a slot comes round again rarely and its 16-bit generation lasts.
std::vector<std::unique_ptr<Window>> table;
std::vector<USHORT> generations;
std::array<std::atomic<HWND>, MAX_WINDOWS> liveHandles{};
std::deque<size_t> freeSlots;
constexpr size_t REUSE_WHEN_FREE = 256;
Window* oldestLive = nullptr;
Window* newestLive = nullptr;

size_t SlotOf(HWND hwnd) { return hwnd & 0xFFFF; }
HWND HandleOf(size_t slot, USHORT generation) { return HWND(ULONG(generation) << 16 | ULONG(slot)); }

}  // namespace

void StartWindowThread() {
  windowThread = std::this_thread::get_id();
  started.store(true);
}

void EndWindowThread() { started.store(false); }

bool LayerStarted() { return started.load(); }

bool OnWindowThread() { return started.load() && std::this_thread::get_id() == windowThread; }

bool IsLiveHandle(HWND hwnd) { return liveHandles[SlotOf(hwnd)].load() == hwnd; }

Window* Find(HWND hwnd) {
  const size_t slot = SlotOf(hwnd);
  if (slot >= table.size() || !OnWindowThread()) return nullptr;
  Window* w = table[slot].get();
  return w && w->hwnd == hwnd ? w : nullptr;
}

Window* NewWindow(Kind kind, HWND parent) {
  size_t slot;
  if (freeSlots.size() >= REUSE_WHEN_FREE || (table.size() >= MAX_WINDOWS && !freeSlots.empty())) {
    slot = freeSlots.front();
    freeSlots.pop_front();
  } else if (table.size() < MAX_WINDOWS) {
    slot = table.size();
    table.emplace_back();
    generations.push_back(0);
  } else {
    return nullptr;
  }
  // Generation 0 is never used, so no handle is below 0x10000.
  generations[slot] = USHORT(generations[slot] == 0xFFFF ? 1 : generations[slot] + 1);
  table[slot] = std::make_unique<Window>();
  Window* w = table[slot].get();
  w->kind = kind;
  w->hwnd = HandleOf(slot, generations[slot]);
  w->parent = parent;
  w->older = newestLive;
  (newestLive ? newestLive->newer : oldestLive) = w;
  newestLive = w;
  if (Window* p = Find(parent)) {
    w->previousSibling = p->lastChild;
    (p->lastChild ? p->lastChild->nextSibling : p->firstChild) = w;
    p->lastChild = w;
  }
  liveHandles[slot].store(w->hwnd);
  return w;
}

void ForgetWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  (w->older ? w->older->newer : oldestLive) = w->newer;
  (w->newer ? w->newer->older : newestLive) = w->older;
  if (Window* p = Find(w->parent)) {
    (w->previousSibling ? w->previousSibling->nextSibling : p->firstChild) = w->nextSibling;
    (w->nextSibling ? w->nextSibling->previousSibling : p->lastChild) = w->previousSibling;
  }
  const size_t slot = SlotOf(hwnd);
  liveHandles[slot].store(NULLHANDLE);
  table[slot].reset();
  freeSlots.push_back(slot);
}

Window* OldestLive() { return oldestLive; }

std::vector<Window*> LiveWindows() {
  std::vector<Window*> all;
  for (Window* w = oldestLive; w; w = w->newer) all.push_back(w);
  return all;
}

std::vector<Window*> ChildrenOf(HWND hwnd) {
  std::vector<Window*> children;
  if (Window* p = Find(hwnd))
    for (Window* w = p->firstChild; w; w = w->nextSibling) children.push_back(w);
  return children;
}

Window* ChildWithId(HWND parent, USHORT id) {
  if (Window* p = Find(parent))
    for (Window* w = p->firstChild; w; w = w->nextSibling)
      if (w->id == id) return w;
  return nullptr;
}

HWND OwnerOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->owner : NULLHANDLE;
}

USHORT IdOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->id : 0;
}

// A dynamic property keeps the handle, so that every kind of widget, Qt's
// own classes included, has it without a class of the layer around it.
void BindWidget(QWidget& widget, HWND hwnd) { widget.setProperty("pmWindow", QVariant::fromValue(hwnd)); }

HWND BoundWindow(const QObject* widget) {
  return widget ? widget->property("pmWindow").value<HWND>() : NULLHANDLE;
}

Window* BoundRecord(const QWidget* widget) {
  Window* w = Find(BoundWindow(widget));
  return w && w->widget == widget ? w : nullptr;
}

}  // namespace pm
