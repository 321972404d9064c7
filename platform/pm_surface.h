#pragma once
// The windows' images (gpi_space.cpp, beside the presentation spaces that
// draw into them).
//
// A window of a registered class keeps its pels in a Surface: one image and
// one lock. Presentation spaces (pmgpi.h) draw into the image under that lock
// and mark where it changed; the window thread's refresh timer repaints the
// parts of the widgets whose image changed, and the loop gives a window at
// most one WM_PAINT per refresh.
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

#include "platform/pm_table.h"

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

// A colour index as 0xRRGGBB.
ULONG ColourRGB(LONG colour);

std::shared_ptr<Surface> NewSurface();
void ResizeSurface(Surface& surface, int cx, int cy);
// Draws the image's pels of region onto the widget, at the same places.
void PaintSurface(Window& w, QWidget& widget, const QRegion& region);

// The refresh timer, from WinInitialize to WinTerminate. It sleeps while
// nothing is to be shown, and a change of an image wakes it.
void StartRefreshTimer();
void StopRefreshTimer();
// The window thread's part of a wake another thread asked for (the queue's
// waker calls it), and of a window invalidated again in the same refresh.
void RefreshAsAsked();
void RefreshForPaint();
bool RefreshAsleep();
// Counts the screen refreshes: the loop gives a window at most one WM_PAINT
// per refresh.
ULONG RefreshNumber();

// Sets the pels that other threads left in every window's image; a round of
// the window thread's loop calls it. Cheap when nothing waits.
void SetWaitingPels();

// Gives up every presentation space on surface (lentOnly: only those that
// WinBeginPaint lent).
void ReleaseSpacesOf(const Surface* surface, bool lentOnly = false);

}  // namespace pm
