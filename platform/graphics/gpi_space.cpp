// Presentation spaces and the drawing calls (pmgpi.h, and WinBeginPaint,
// WinFillRect and WinDrawText of pmwin.h).
//
// A presentation space is a slot of a fixed table, so any thread can reach it
// by handle without a table lock. Each slot has its own lock for its state;
// a drawing call takes the slot's lock, then the surface's lock, and writes
// pels straight into the image, except a batch of pels from a thread other
// than the window thread, which is left for the window thread to set
// (surface.h). Only the window thread ever takes the surface lock to show
// the image, from the refresh timer, so a drawing thread never waits for the
// screen.
//
// A cell on the screen is a colour, a move and a line, thousands of times a
// generation, so the colours and the position are atomics that those calls
// set without the slot's lock: each call is still one indivisible step for
// the other thread, and a line takes its start and leaves its end in one
// exchange. The matrix and the surface stay under the lock, so a line is
// mapped by one matrix whole, whatever the window thread sets meanwhile.
// GpiSetPels sets a whole generation's cells for the price of one line.

#include "platform/graphics/gpi_space.h"

#include <QtGui/QPainter>
#include <array>
#include <atomic>

#include "platform/graphics/pels.h"
#include "platform/graphics/surface.h"
#include "platform/pm_testing.h"

namespace pm {
namespace {

// ---------------------------------------------------------------- Slots

struct Space {
  std::mutex lock;
  std::atomic<bool> used{false};  // written under lock; the rest only while used
  std::shared_ptr<Surface> surface;
  HWND hwnd = 0;
  bool lent = false;  // lent by WinBeginPaint
  MATRIXLF matrix{};
  std::atomic<LONG> colour{CLR_NEUTRAL};  // these three are set without the lock
  std::atomic<LONG> backColour{CLR_BACKGROUND};
  std::atomic<POINTL> position{POINTL{0, 0}};
};
static_assert(std::atomic<POINTL>::is_always_lock_free);

constexpr HPS FIRST_HPS = 0x4000;
constexpr size_t MAX_SPACES = 64;
std::array<Space, MAX_SPACES> spaces;

constexpr MATRIXLF IDENTITY{0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 1};

Space* SpaceOf(HPS hps) {
  return hps >= FIRST_HPS && hps - FIRST_HPS < MAX_SPACES ? &spaces[hps - FIRST_HPS] : nullptr;
}

HPS NewSpace(Window& w, bool lent) {
  for (size_t i = 0; i < MAX_SPACES; ++i) {
    std::lock_guard guard(spaces[i].lock);
    if (spaces[i].used) continue;
    Space& s = spaces[i];
    s.surface = w.surface;
    s.hwnd = w.hwnd;
    s.lent = lent;
    s.matrix = IDENTITY;
    s.colour.store(CLR_NEUTRAL);
    s.backColour.store(CLR_BACKGROUND);
    s.position.store(POINTL{0, 0});
    s.used.store(true);
    return HPS(FIRST_HPS + i);
  }
  return NULLHANDLE;
}

// ---------------------------------------------------------------- Pels

// Sets one device pel (origin bottom left); the surface is locked.
inline void SetPel(const Pels& pels, LONG x, LONG y, QRgb rgb) {
  if (x < 0 || y < 0 || x >= pels.width || y >= pels.height) return;
  reinterpret_cast<QRgb*>(pels.bits + (pels.height - 1 - y) * pels.stride)[x] = rgb;
}

// The pels from a to b, both included.
void DrawLine(QImage& image, POINTL a, POINTL b, QRgb rgb) {
  const Pels pels(image);
  LONG dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  LONG error = dx + dy;
  for (;;) {
    SetPel(pels, a.x, a.y, rgb);
    if (a.x == b.x && a.y == b.y) return;
    LONG e2 = 2 * error;
    if (e2 >= dy) error += dy, a.x += sx;
    if (e2 <= dx) error += dx, a.y += sy;
  }
}

// The image rectangle (origin top left) of a device rectangle.
QRect ImageRect(const QImage& image, const RECTL& r) {
  return QRect(QPoint(r.xLeft, image.height() - r.yTop), QPoint(r.xRight - 1, image.height() - 1 - r.yBottom))
      .intersected(image.rect());
}

}  // namespace

void ReleaseSpacesOf(const Surface* surface, bool lentOnly) {
  for (Space& s : spaces) {
    std::lock_guard guard(s.lock);
    if (s.used.load() && s.surface.get() == surface && (s.lent || !lentOnly)) {
      s.used.store(false);
      s.surface.reset();
    }
  }
}

}  // namespace pm

using namespace pm;

// ---------------------------------------------------------------- Presentation spaces

HDC WinOpenWindowDC(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && w->surface ? hwnd : NULLHANDLE;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG) {
  Window* w = Find(hdc);
  return w && w->surface ? NewSpace(*w, false) : NULLHANDLE;
}

BOOL WinReleasePS(HPS hps) {
  Space* s = SpaceOf(hps);
  if (!s) return FALSE;
  std::lock_guard guard(s->lock);
  if (!s->used.load()) return FALSE;
  s->used.store(false);
  s->surface.reset();
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS, PRECTL update) {
  Window* w = Find(hwnd);
  if (!w || !w->surface) return NULLHANDLE;
  if (update) *update = w->invalid ? w->invalidRect : RECTL{0, 0, 0, 0};
  w->invalid = false;
  w->paintBegun = true;
  return NewSpace(*w, true);
}

BOOL WinEndPaint(HPS hps) {
  Space* s = SpaceOf(hps);
  if (!s) return FALSE;
  std::lock_guard guard(s->lock);
  if (!s->used.load() || !s->lent) return FALSE;
  s->used.store(false);
  s->surface.reset();
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) {
  Space* s = SpaceOf(hps);
  if (!s || !rect) return FALSE;
  std::lock_guard guard(s->lock);
  if (!s->used) return FALSE;
  Surface& surface = *s->surface;
  std::lock_guard surfaceGuard(surface.lock);
  SetWaiting(surface);
  QRect r = ImageRect(surface.image, *rect);
  QRgb rgb = 0xFF000000 | ColourRGB(colour);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(surface.image.scanLine(y));
    std::fill(line + r.left(), line + r.right() + 1, rgb);
  }
  MarkChanged(surface, r);
  return TRUE;
}

LONG WinDrawText(HPS hps, LONG count, PCSZ text, const RECTL* rect, LONG foreground, LONG background,
                 USHORT flags) {
  Space* s = SpaceOf(hps);
  if (!s || !rect || !text || count < 0) return 0;
  std::lock_guard guard(s->lock);
  if (!s->used) return 0;
  Surface& surface = *s->surface;
  std::lock_guard surfaceGuard(surface.lock);
  SetWaiting(surface);
  QRect r = ImageRect(surface.image, *rect);
  QPainter painter(&surface.image);
  if (flags & DT_ERASERECT) painter.fillRect(r, QColor::fromRgb(ColourRGB(background)));
  int align = (flags & DT_CENTER  ? Qt::AlignHCenter
               : flags & DT_RIGHT ? Qt::AlignRight
                                  : Qt::AlignLeft) |
              (flags & DT_VCENTER  ? Qt::AlignVCenter
               : flags & DT_BOTTOM ? Qt::AlignBottom
                                   : Qt::AlignTop);
  painter.setPen(QColor::fromRgb(ColourRGB(foreground)));
  painter.drawText(r, align | Qt::TextSingleLine, QString::fromLatin1(text, count));
  painter.end();
  MarkChanged(surface, r);
  return count;
}

// ---------------------------------------------------------------- Drawing

BOOL GpiSetDefaultViewMatrix(HPS hps, LONG count, const MATRIXLF* matrix, LONG options) {
  Space* s = SpaceOf(hps);
  if (!s || !matrix || count != 9 || options != TRANSFORM_REPLACE) return FALSE;
  std::lock_guard guard(s->lock);
  if (!s->used) return FALSE;
  s->matrix = *matrix;
  return TRUE;
}

// A space released meanwhile, or released and handed out again, takes the
// value as it would have just before its release or just after its reuse.
BOOL GpiSetColor(HPS hps, LONG colour) {
  Space* s = SpaceOf(hps);
  if (!s || !s->used.load(std::memory_order_acquire)) return FALSE;
  s->colour.store(colour, std::memory_order_release);
  return TRUE;
}

BOOL GpiSetBackColor(HPS hps, LONG colour) {
  Space* s = SpaceOf(hps);
  if (!s || !s->used.load(std::memory_order_acquire)) return FALSE;
  s->backColour.store(colour, std::memory_order_release);
  return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* point) {
  Space* s = SpaceOf(hps);
  if (!s || !point || !s->used.load(std::memory_order_acquire)) return FALSE;
  s->position.store(*point, std::memory_order_release);
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* point) {
  Space* s = SpaceOf(hps);
  if (!s || !point) return GPI_ERROR;
  std::lock_guard guard(s->lock);
  if (!s->used.load()) return GPI_ERROR;
  const POINTL start = s->position.exchange(*point, std::memory_order_acq_rel);
  const POINTL from = Map(s->matrix, start), to = Map(s->matrix, *point);
  const QRgb rgb = 0xFF000000 | ColourRGB(s->colour.load(std::memory_order_acquire));
  Surface& surface = *s->surface;
  std::lock_guard surfaceGuard(surface.lock);
  SetWaiting(surface);
  DrawLine(surface.image, from, to, rgb);
  MarkChanged(surface, PelsBetween(Pels(surface.image), from.x, from.y, to.x, to.y));
  return GPI_OK;
}

LONG GpiSetPels(HPS hps, LONG count, const PELDRAW* pels) {
  Space* s = SpaceOf(hps);
  if (!s || count < 0 || (!pels && count > 0)) return GPI_ERROR;
  std::lock_guard guard(s->lock);
  if (!s->used.load()) return GPI_ERROR;
  const MATRIXLF m = s->matrix;
  Surface& surface = *s->surface;
  if (!OnWindowThread() && LeavePels(surface, m, count, pels)) return GPI_OK;
  std::lock_guard surfaceGuard(surface.lock);
  SetWaiting(surface);
  const Pels image(surface.image);
  LONG left = image.width, right = -1, bottom = image.height, top = -1;
  for (LONG i = 0; i < count; ++i) {
    const POINTL at = Map(m, POINTL{pels[i].pts.x, pels[i].pts.y});
    SetPel(image, at.x, at.y, 0xFF000000 | ColourRGB(pels[i].lColour));
    left = std::min(left, at.x), right = std::max(right, at.x);
    bottom = std::min(bottom, at.y), top = std::max(top, at.y);
  }
  if (right >= left) MarkChanged(surface, PelsBetween(image, left, bottom, right, top));
  return GPI_OK;
}

LONG GpiQueryRGBColor(HPS, ULONG, LONG colour) { return LONG(ColourRGB(colour)); }

// ---------------------------------------------------------------- Test seams

ULONG PmQueryPel(HWND hwnd, LONG x, LONG y) {
  Window* w = Find(hwnd);
  if (!w || !w->surface) return 0xFFFFFFFF;
  std::lock_guard guard(w->surface->lock);
  SetWaiting(*w->surface);
  const QImage& image = w->surface->image;
  if (x < 0 || y < 0 || x >= w->reportedCx || y >= w->reportedCy || x >= image.width() || y >= image.height())
    return 0xFFFFFFFF;
  return image.pixel(x, image.height() - 1 - y) & 0xFFFFFF;
}

ULONG PmQueryRefreshCount(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->refreshes : 0;
}
