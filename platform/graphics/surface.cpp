// The windows' images and the pels that drawing threads leave for them
// (surface.h tells the representation).
//
// A batch left waiting is copied byte for byte with the matrix that maps it;
// only the window thread maps and sets its pels, in the order the batches
// were left, and always before a drawing call of its own or a paint touches
// the image, so that pels reach the image in the order of the calls.

#include "platform/graphics/surface.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <atomic>
#include <cstring>

#include "platform/graphics/pels.h"

namespace pm {
namespace {

// The refresh timer's ear for changes (WhenImageChanged).
std::atomic<void (*)()> imageChanged{nullptr};

void TellChanged() {
  if (void (*hook)() = imageChanged.load(std::memory_order_acquire)) hook();
}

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

}  // namespace

WindowThreadHold::WindowThreadHold(std::mutex& lock) : lock_(lock) {
  constexpr int SPINS = 4000;  // some tens of microseconds
  for (int i = 0; i < SPINS; ++i) {
    if (lock_.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  lock_.lock();
}

void WhenImageChanged(void (*hook)()) { imageChanged.store(hook, std::memory_order_release); }

void MarkChanged(Surface& surface, const QRect& r) {
  surface.changed |= r;
  TellChanged();
}

// ---------------------------------------------------------------- Waiting pels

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
  TellChanged();
  return true;
}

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

// ---------------------------------------------------------------- Images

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

}  // namespace pm
