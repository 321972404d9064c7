// Presentation spaces and the windows' images.
//
// A presentation space is a slot of a fixed table, so any thread can reach it
// by handle without a table lock. Each slot has its own lock for its state;
// a drawing call takes the slot's lock, then the surface's lock, and writes
// pels straight into the image, except a batch of pels from a thread other
// than the window thread, which is left for the window thread to set
// (pm_surface.h). Only the window thread ever takes the surface lock to show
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

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <atomic>
#include <cstring>

#include "platform/pm_queue.h"
#include "platform/pm_surface.h"
#include "platform/pm_table.h"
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

// CLR_WHITE, CLR_BLACK, then the sixteen indices.
constexpr ULONG COLOURS[18] = {
    0xFFFFFF, 0x000000, 0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00,
    0x000000, 0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};
static_assert(CLR_WHITE == -2 && CLR_BLACK == -1);

// A colour index as the image's pel, without a branch: a run of births and
// deaths alternates its colours at random.
inline QRgb PelRgb(LONG colour) {
  const auto index = static_cast<ULONG>(colour - CLR_WHITE);
  return 0xFF000000 | (index < std::size(COLOURS) ? COLOURS[index] : 0x000000);
}

LONG MapCoordinate(FIXED a, LONG x, FIXED b, LONG y, LONG shift) {
  std::int64_t v = std::int64_t(a) * x + std::int64_t(b) * y;
  return LONG((v + 0x8000) >> 16) + shift;
}

POINTL Map(const MATRIXLF& m, POINTL p) {
  return POINTL{MapCoordinate(m.fxM11, p.x, m.fxM21, p.y, m.lM31),
                MapCoordinate(m.fxM12, p.x, m.fxM22, p.y, m.lM32)};
}

// The pels of a locked surface's image, taken once per drawing call: one
// detach check for the call (the image is never copied, so it never detaches)
// instead of one per pel.
struct Pels {
  explicit Pels(QImage& image)
      : bits(image.bits()), stride(image.bytesPerLine()), width(image.width()), height(image.height()) {}
  uchar* bits;
  qsizetype stride;
  LONG width;
  LONG height;
};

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

// The image rectangle of the device pels from a to b (both included, in
// either order), within the image.
QRect PelsBetween(const Pels& pels, LONG x0, LONG y0, LONG x1, LONG y1) {
  const QRect r(QPoint(std::min(x0, x1), pels.height - 1 - std::max(y0, y1)),
                QPoint(std::max(x0, x1), pels.height - 1 - std::min(y0, y1)));
  return r & QRect(0, 0, pels.width, pels.height);
}

// ---------------------------------------------------------------- The refresh's sleep

// The refresh timer runs only while there is something to show: a refresh
// that found no image changed and no window waiting for its next paint stops
// it, so that an idle program does not wake sixty times a second. A change of
// an image starts it again: at once on the window thread, and from another
// thread through the queue's waker (the timer is the window thread's).
//
// The timer stops with refreshAsleep set first; then the window thread looks
// at every image once more, under its lock. A drawing thread sets its change
// under the same lock and only then reads refreshAsleep, so either the window
// thread sees the change or the drawing thread sees the timer asleep.
QTimer* refreshTimer = nullptr;
std::atomic<bool> refreshAsleep{false};
// Set by the thread that asked the window thread to start the timer, cleared
// by the waker's event that does it: one wake at a time.
std::atomic<bool> refreshWakeAsked{false};

void StartRefresh() {
  refreshAsleep.store(false);
  refreshTimer->start();
}

// After a change of an image, with its lock held.
void KeepRefreshing() {
  if (!refreshAsleep.load()) return;
  if (OnWindowThread()) {
    if (refreshTimer) StartRefresh();
  } else if (!refreshWakeAsked.exchange(true)) {
    WakeWindowThread();
  }
}

void MarkChanged(Surface& surface, const QRect& r) {
  surface.changed |= r;
  KeepRefreshing();
}

// ---------------------------------------------------------------- Waiting pels

// A batch left in the waiting pels: the matrix that maps it, then its pels as
// the caller gave them.
struct LeftBatch {
  FIXED m11, m12, m21, m22;
  LONG m31, m32;
  std::uint32_t count;
};

// Set by a thread that leaves pels, cleared by the window thread before it
// looks for them: the loop's round looks at no surface while nothing waits.
std::atomic<bool> pelsWaiting{false};

// Leaves the pels and the matrix m in surface's waiting pels; false, with
// nothing left, when they do not fit (they are set at once then). A copy,
// nothing mapped: the window thread does the rest.
bool LeavePels(Surface& surface, const MATRIXLF& m, LONG count, const PELDRAW* pels) {
  if (std::size_t(count) > MAX_WAITING_BYTES / sizeof(PELDRAW)) return false;
  const std::size_t size = sizeof(LeftBatch) + std::size_t(count) * sizeof(PELDRAW);
  std::lock_guard guard(surface.waitingLock);
  WaitingPels& waiting = surface.waiting;
  if (size > MAX_WAITING_BYTES - waiting.used) return false;
  if (!waiting.bytes) waiting.bytes = std::make_unique_for_overwrite<unsigned char[]>(MAX_WAITING_BYTES);
  const LeftBatch batch{m.fxM11, m.fxM12, m.fxM21, m.fxM22, m.lM31, m.lM32, std::uint32_t(count)};
  std::memcpy(waiting.bytes.get() + waiting.used, &batch, sizeof batch);
  std::memcpy(waiting.bytes.get() + waiting.used + sizeof batch, pels, std::size_t(count) * sizeof(PELDRAW));
  waiting.used += size;
  if (!pelsWaiting.load(std::memory_order_relaxed)) pelsWaiting.store(true, std::memory_order_relaxed);
  KeepRefreshing();
  return true;
}

// Sets the pels left in surface's image, in the order they were left, and
// marks where it changed; surface.lock is held.
void SetWaiting(Surface& surface) {
  {
    std::lock_guard guard(surface.waitingLock);
    if (surface.waiting.used == 0) return;
    std::swap(surface.waiting, surface.spare);
  }
  WaitingPels& set = surface.spare;
  const Pels image(surface.image);
  LONG left = image.width, right = -1, bottom = image.height, top = -1;
  auto setPels = [&](const unsigned char* at, std::uint32_t count, auto map) {
    for (std::uint32_t i = 0; i < count; ++i, at += sizeof(PELDRAW)) {
      PELDRAW pel;
      std::memcpy(&pel, at, sizeof pel);
      const POINTL p = map(pel.pts);
      if (p.x < 0 || p.y < 0 || p.x >= image.width || p.y >= image.height) continue;
      reinterpret_cast<QRgb*>(image.bits + (image.height - 1 - p.y) * image.stride)[p.x] =
          PelRgb(pel.lColour);
      left = std::min(left, p.x), right = std::max(right, p.x);
      bottom = std::min(bottom, p.y), top = std::max(top, p.y);
    }
  };
  for (const unsigned char* at = set.bytes.get(); at < set.bytes.get() + set.used;) {
    LeftBatch b;
    std::memcpy(&b, at, sizeof b);
    at += sizeof b;
    // The view of whole cells (a whole number of pels a cell, no turn) maps
    // without the fractions; the same pels as Map.
    if (b.m12 == 0 && b.m21 == 0 && (b.m11 & 0xFFFF) == 0 && (b.m22 & 0xFFFF) == 0) {
      const LONG sx = b.m11 >> 16, sy = b.m22 >> 16;
      setPels(at, b.count, [&](POINTS p) { return POINTL{sx * p.x + b.m31, sy * p.y + b.m32}; });
    } else {
      MATRIXLF m{};
      m.fxM11 = b.m11, m.fxM12 = b.m12, m.fxM21 = b.m21, m.fxM22 = b.m22, m.lM31 = b.m31, m.lM32 = b.m32;
      setPels(at, b.count, [&](POINTS p) { return Map(m, POINTL{p.x, p.y}); });
    }
    at += std::size_t(b.count) * sizeof(PELDRAW);
  }
  set.used = 0;
  if (right >= left) MarkChanged(surface, PelsBetween(image, left, bottom, right, top));
}

ULONG refreshNumber = 1;

// The window thread's hold of a surface. A drawing thread holds the lock for
// one call, microseconds; were the window thread to sleep on it, the drawing
// thread would have to wake it at every release (a system call, and often
// the processor given away to the woken thread), thousands of times a second
// in a fast run. So the window thread spins for a while before it sleeps.
class WindowThreadHold {
 public:
  explicit WindowThreadHold(std::mutex& lock) : lock_(lock) {
    for (int i = 0; i < SPINS; ++i) {
      if (lock_.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
    lock_.lock();
  }
  ~WindowThreadHold() { lock_.unlock(); }
  WindowThreadHold(const WindowThreadHold&) = delete;
  WindowThreadHold& operator=(const WindowThreadHold&) = delete;

 private:
  static constexpr int SPINS = 4000;  // some tens of microseconds
  std::mutex& lock_;
};

// Shows the parts of the images that changed since the last refresh.
void Refresh() {
  ++refreshNumber;
  bool shown = false;
  for (Window* w : LiveWindows()) {
    if (!w->surface || !w->widget) continue;
    QRect changed;
    {
      WindowThreadHold hold(w->surface->lock);
      SetWaiting(*w->surface);
      std::swap(changed, w->surface->changed);
    }
    if (!changed.isEmpty()) w->widget->update(changed);
    shown = shown || !changed.isEmpty();
  }
  if (shown || PaintWaitsForRefresh()) return;
  refreshAsleep.store(true);
  refreshTimer->stop();
  for (Window* w : LiveWindows()) {
    if (!w->surface) continue;
    WindowThreadHold hold(w->surface->lock);
    SetWaiting(*w->surface);
    if (!w->surface->changed.isEmpty()) {
      StartRefresh();
      return;
    }
  }
}

}  // namespace

ULONG ColourRGB(LONG colour) { return PelRgb(colour) & 0xFFFFFF; }

std::shared_ptr<Surface> NewSurface() {
  auto surface = std::make_shared<Surface>();
  surface->image = QImage(1, 1, QImage::Format_RGB32);
  surface->image.fill(QColor::fromRgb(ColourRGB(CLR_BACKGROUND)));
  return surface;
}

void ResizeSurface(Surface& surface, int cx, int cy) {
  QImage image(std::max(cx, 1), std::max(cy, 1), QImage::Format_RGB32);
  image.fill(QColor::fromRgb(ColourRGB(CLR_BACKGROUND)));
  std::lock_guard guard(surface.lock);
  SetWaiting(surface);
  // What was drawn stays where it was from the bottom left.
  QPainter painter(&image);
  painter.drawImage(QPoint(0, image.height() - surface.image.height()), surface.image);
  painter.end();
  surface.image.swap(image);
  MarkChanged(surface, surface.image.rect());
}

// Only the pels asked for are copied, each rectangle by itself: a copy of a
// rectangle is a plain copy of rows for Qt, and the drawing thread waits for
// no more than that.
void PaintSurface(Window& w, QWidget& widget, const QRegion& region) {
  QPainter painter(&widget);
  WindowThreadHold hold(w.surface->lock);
  SetWaiting(*w.surface);
  for (const QRect& r : region) painter.drawImage(r.topLeft(), w.surface->image, r);
  ++w.refreshes;
}

void SetWaitingPels() {
  if (!pelsWaiting.exchange(false)) return;
  for (Window* w : LiveWindows())
    if (w->surface) {
      WindowThreadHold hold(w->surface->lock);
      SetWaiting(*w->surface);
    }
}

void StartRefreshTimer() {
  refreshTimer = new QTimer;
  refreshTimer->setInterval(16);
  QObject::connect(refreshTimer, &QTimer::timeout, Refresh);
  refreshWakeAsked.store(false);
  StartRefresh();
}

void RefreshAsAsked() {
  if (refreshWakeAsked.exchange(false) && refreshAsleep.load() && refreshTimer) StartRefresh();
}

void RefreshForPaint() {
  if (refreshAsleep.load() && refreshTimer && PaintWaitsForRefresh()) StartRefresh();
}

bool RefreshAsleep() { return refreshAsleep.load(); }

ULONG RefreshNumber() { return refreshNumber; }

void StopRefreshTimer() {
  delete refreshTimer;
  refreshTimer = nullptr;
}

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
