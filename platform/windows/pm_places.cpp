// Places and sizes, invalid regions and exposes (pm_places.h tells how a
// place is counted).

#include "platform/windows/pm_places.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QExposeEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/graphics/surface.h"
#include "platform/pm_testing.h"

namespace pm {

// ---------------------------------------------------------------- Places and sizes

int ParentHeight(const Window& w) {
  if (Window* parent = Find(w.parent); parent && parent->widget) return parent->widget->height();
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

// With a parent 200 high, a place at y 10 with cy 30 gets the Qt top 200 - 10 - 30 = 160.
QRect QtRect(const Window& w) { return QRect(w.x, ParentHeight(w) - w.y - w.cy, w.cx, w.cy); }

void SyncSize(Window& w) {
  // A client still being created keeps its old reported size, so a later call still finds the
  // difference and reports it.
  if (!w.widget || (w.kind == Kind::Client && !w.created)) return;
  LONG cx = w.widget->width(), cy = w.widget->height();
  if (cx == w.reportedCx && cy == w.reportedCy) return;
  LONG oldCx = w.reportedCx, oldCy = w.reportedCy;
  // Recorded before anything is resized or sent, so a nested call at the same size returns at once
  // instead of sending WM_SIZE again.
  w.reportedCx = cx;
  w.reportedCy = cy;
  if (w.surface) ResizeSurface(*w.surface, cx, cy);
  // The frame lays out its own controls and client; only a class window's
  // children are placed from the bottom left again.
  HWND hwnd = w.hwnd;
  // Handles are gathered first and looked up again before each move, so a child that goes while
  // another is being placed is skipped.
  std::vector<HWND> children;
  if (w.kind == Kind::Client)
    for (Window* child : ChildrenOf(hwnd))
      if (child->kind == Kind::Client) children.push_back(child->hwnd);
  for (HWND child : children)
    if (Window* c = Find(child)) c->widget->setGeometry(QtRect(*c));
  Invalidate(w, nullptr);
  // Sent last: the procedure finds the surface resized, the children placed and the whole window
  // invalid. The first parameter carries the old size, the second the new one.
  WinSendMsg(w.hwnd, WM_SIZE, MPFROM2SHORT(USHORT(oldCx), USHORT(oldCy)),
             MPFROM2SHORT(USHORT(cx), USHORT(cy)));
}

void Invalidate(Window& w, const RECTL* rect) {
  if (!w.widget) return;
  if (!w.surface) {
    w.widget->update();
    return;
  }
  RECTL r = rect ? *rect : RECTL{0, 0, w.widget->width(), w.widget->height()};
  r.xLeft = std::max<LONG>(r.xLeft, 0);
  r.yBottom = std::max<LONG>(r.yBottom, 0);
  r.xRight = std::min<LONG>(r.xRight, w.widget->width());
  r.yTop = std::min<LONG>(r.yTop, w.widget->height());
  if (r.xLeft >= r.xRight || r.yBottom >= r.yTop) return;
  // invalidRect counts only while invalid is set. Further parts widen it to one bounding
  // rectangle: 0..10 and 90..100 on both axes become 0..100.
  if (!w.invalid) {
    w.invalidRect = r;
  } else {
    w.invalidRect.xLeft = std::min(w.invalidRect.xLeft, r.xLeft);
    w.invalidRect.yBottom = std::min(w.invalidRect.yBottom, r.yBottom);
    w.invalidRect.xRight = std::max(w.invalidRect.xRight, r.xRight);
    w.invalidRect.yTop = std::max(w.invalidRect.yTop, r.yTop);
  }
  w.invalid = true;
}

namespace {

// Where hidden WS_SAVEBITS dialogs were, on the screen, until the exposures
// their going causes have come in (they follow the hide within a round trip
// to the window system; what is not claimed by then is forgotten).
QRegion savedBits;
std::chrono::steady_clock::time_point savedBitsUntil;
constexpr auto SAVED_BITS_CLAIM = std::chrono::seconds(1);

}  // namespace

void RestoreSavedBits(const QRect& place) {
  // Leftovers past their time go before the deadline is renewed, or the new deadline would bring
  // them back to life.
  if (std::chrono::steady_clock::now() > savedBitsUntil) savedBits = QRegion();
  savedBits += place;
  savedBitsUntil = std::chrono::steady_clock::now() + SAVED_BITS_CLAIM;
}

void Exposed(QWidget& top, const QRegion& region) {
  QRegion toPaint = region;
  if (!savedBits.isEmpty()) {
    if (std::chrono::steady_clock::now() > savedBitsUntil) {
      savedBits = QRegion();
    } else {
      // savedBits is in screen coordinates and region in top's, so it is shifted there and back.
      // What is claimed is taken out, so a second expose of the same place paints normally.
      const QPoint origin = top.mapToGlobal(QPoint(0, 0));
      const QRegion restored = savedBits.translated(-origin).intersected(region);
      toPaint -= restored;
      savedBits -= restored.translated(origin);
    }
  }
  for (Window* w : LiveWindows()) {
    if (!w->surface || !w->widget || w->widget->window() != &top || !w->widget->isVisible()) continue;
    const QRect place(w->widget->mapTo(&top, QPoint(0, 0)), w->widget->size());
    const QRegion part = toPaint.intersected(place);
    if (part.isEmpty()) continue;
    // QRect's right and bottom are the last pels inside, RECTL's right and top lie one past. In a
    // widget 100 high, rows 20 to 49 become yBottom 50 and yTop 80.
    const QRect r = part.boundingRect().translated(-place.topLeft());
    const LONG height = w->widget->height();
    const RECTL rect{r.left(), height - r.bottom() - 1, r.right() + 1, height - r.top()};
    Invalidate(*w, &rect);
  }
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Test seams

BOOL PmExposeWindow(HWND hwnd, const RECTL* rect) {
  Window* w = Find(hwnd);
  QWindow* window = w && w->widget && w->widget->isWindow() ? w->widget->windowHandle() : nullptr;
  if (!window || !window->isExposed()) return FALSE;
  const int height = w->widget->height();
  // The reverse of the conversion in Exposed: at height 100, yBottom 50 and yTop 80 give rows 20
  // to 49.
  const QRect r = rect ? QRect(QPoint(rect->xLeft, height - rect->yTop),
                               QPoint(rect->xRight - 1, height - 1 - rect->yBottom))
                       : w->widget->rect();
  QExposeEvent expose{QRegion(r)};
  // Sent, not posted, so the expose has been handled when this returns.
  QCoreApplication::sendEvent(window, &expose);
  return TRUE;
}
