#pragma once
// The windows' images (surface.cpp): what a window of a registered class
// shows, and the pels that drawing threads leave for it.
//
// A window of a registered class keeps its pels in a Surface: one image and
// one lock. Presentation spaces (gpi_space.cpp) draw into the image under
// that lock and mark where it changed; the refresh timer (refresh.h) shows
// the parts of the widgets whose image changed, and the loop gives a window
// at most one WM_PAINT per refresh.
//
// Pels that another thread sets in a batch (GpiSetPels, a generation's births
// and deaths) do not go into the image at once: they are copied with the
// matrix that maps them into the surface's waiting pels, under a lock of
// their own that is held only for the copy, and the window thread sets them
// in the image (SetWaitingPels) once a round of its loop and before anything
// else touches the image. So such a thread never takes the image's lock, never
// waits for a refresh or a paint, and leaves the scattered writes into a
// megabyte of image to the window thread's processor. Every other drawing
// call, and a batch that would not fit, sets the waiting pels first and then
// its own under the image's lock, so pels reach the image in the order of the
// calls.

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/table/pm_table.h"

namespace pm {

// Pels left by a drawing thread, in the order of its calls: each batch as a
// header (its matrix and count) and the PELDRAWs as given, byte for byte.
constexpr std::size_t MAX_WAITING_BYTES = 1 << 20;
struct WaitingPels {
  std::unique_ptr<unsigned char[]> bytes;  // MAX_WAITING_BYTES, once anything was left
  std::size_t used = 0;
};

struct Surface {
  std::mutex lock;
  QImage image;   // under lock; never copied, so writes never detach it
  QRect changed;  // under lock: where the screen is behind the image (its coordinates)
  // Taken alone, or after lock, never before it.
  std::mutex waitingLock;
  WaitingPels waiting;  // under waitingLock
  WaitingPels spare;    // under lock: the buffer the window thread sets pels from
};

// The window thread's hold of a surface's lock. A drawing thread holds the
// lock for one call, microseconds; were the window thread to sleep on it,
// the drawing thread would have to wake it at every release (a system call,
// and often the processor given away to the woken thread), thousands of
// times a second in a fast run. So the window thread spins for a while
// before it sleeps.
class WindowThreadHold {
 public:
  explicit WindowThreadHold(std::mutex& lock);
  ~WindowThreadHold() { lock_.unlock(); }
  WindowThreadHold(const WindowThreadHold&) = delete;
  WindowThreadHold& operator=(const WindowThreadHold&) = delete;

 private:
  std::mutex& lock_;
};

std::shared_ptr<Surface> NewSurface();
void ResizeSurface(Surface& surface, int cx, int cy);
// Draws the image's pels of region onto the widget, at the same places.
void PaintSurface(Window& w, QWidget& widget, const QRegion& region);

// Adds r to where surface's image changed; surface.lock is held.
void MarkChanged(Surface& surface, const QRect& r);
// Called after every change of an image, from any thread, with the lock that
// guards the change held (the image's, or the waiting pels'): the refresh
// timer's (refresh.cpp) one way to hear of it. Null: nobody listens.
void WhenImageChanged(void (*hook)());

// Leaves the pels and the matrix m in surface's waiting pels; false, with
// nothing left, when they do not fit (they are set at once then). A copy,
// nothing mapped: the window thread does the rest.
bool LeavePels(Surface& surface, const MATRIXLF& m, LONG count, const PELDRAW* pels);
// Sets the pels left in surface's image, in the order they were left, and
// marks where it changed; surface.lock is held.
void SetWaiting(Surface& surface);
// Sets the pels that other threads left in every window's image; a round of
// the window thread's loop calls it. Cheap when nothing waits.
void SetWaitingPels();

}  // namespace pm
