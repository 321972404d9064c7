// The refresh timer and its sleep (refresh.h tells what a refresh does).
//
// The timer runs only while there is something to show: a refresh that found
// no image changed and no window waiting for its next paint stops it, so that
// an idle program does not wake sixty times a second. A change of an image
// (surface.cpp's WhenImageChanged) starts it again: at once on the window
// thread, and from another thread through the wake callback (the timer is the
// window thread's).
//
// The timer stops with refreshAsleep set first; then the window thread looks
// at every image once more, taking its lock and, to set its waiting pels, the
// waiting pels' lock. A drawing thread makes its change under one of those
// two locks and only then reads refreshAsleep, so either the window thread
// sees the change or the drawing thread sees the timer asleep.

#include "platform/graphics/refresh.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <atomic>
#include <chrono>

#include "platform/graphics/surface.h"

namespace pm {
namespace {

// About sixty refreshes a second, the rate of the usual screen: faster shows
// nothing more, and slower makes a fast run's moves visibly jerky.
constexpr std::chrono::milliseconds REFRESH_INTERVAL{16};

QTimer* refreshTimer = nullptr;  // the window thread's
std::atomic<bool> refreshAsleep{false};
// Set by the thread that asked the window thread to start the timer, cleared
// by the wake's answer that does it (RefreshAsAsked): one wake at a time.
std::atomic<bool> refreshWakeAsked{false};
std::atomic<void (*)()> wakeWindowThread{nullptr};

ULONG refreshNumber = 1;

void StartRefresh() {
  refreshAsleep.store(false);
  refreshTimer->start();
}

// Any thread, after a change of an image, with the lock that guards the
// change held (surface.h).
void KeepRefreshing() {
  if (!refreshAsleep.load()) return;
  if (OnWindowThread()) {
    if (refreshTimer) StartRefresh();
  } else if (!refreshWakeAsked.exchange(true)) {
    if (void (*wake)() = wakeWindowThread.load()) wake();
  }
}

bool PaintWaitsForRefresh() { return FirstInvalid(false) != nullptr; }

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

Window* FirstInvalid(bool throttled) {
  const ULONG refresh = RefreshNumber();
  for (Window* w = OldestLive(); w; w = w->newer)
    if (w->invalid && w->widget && w->widget->isVisible() && !(throttled && w->paintedInRefresh == refresh))
      return w;
  return nullptr;
}

void StartRefreshTimer(void (*wake)()) {
  wakeWindowThread.store(wake);
  refreshTimer = new QTimer;
  refreshTimer->setInterval(REFRESH_INTERVAL);
  QObject::connect(refreshTimer, &QTimer::timeout, Refresh);
  refreshWakeAsked.store(false);
  WhenImageChanged(KeepRefreshing);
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

}  // namespace pm
