#pragma once
// The windows' images (gpi_space.cpp, beside the presentation spaces that
// draw into them).
//
// A window of a registered class keeps its pels in a Surface: one image and
// one lock. Presentation spaces (pmgpi.h) draw into the image under that lock
// from any thread and mark where it changed; the window thread's refresh timer
// repaints the parts of the widgets whose image changed, and the loop gives a window at
// most one WM_PAINT per refresh.

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <memory>
#include <mutex>

#include "platform/pm_table.h"

namespace pm {

struct Surface {
  std::mutex lock;
  QImage image;   // under lock; never copied, so writes never detach it
  QRect changed;  // under lock: where the screen is behind the image (its coordinates)
};

// A colour index as 0xRRGGBB.
ULONG ColourRGB(LONG colour);

std::shared_ptr<Surface> NewSurface();
void ResizeSurface(Surface& surface, int cx, int cy);
// Draws the image's pels of region onto the widget, at the same places.
void PaintSurface(Window& w, QWidget& widget, const QRegion& region);

// The refresh timer, from WinInitialize to WinTerminate.
void StartRefreshTimer();
void StopRefreshTimer();
// Counts the screen refreshes: the loop gives a window at most one WM_PAINT
// per refresh.
ULONG RefreshNumber();

// Gives up every presentation space on surface (lentOnly: only those that
// WinBeginPaint lent).
void ReleaseSpacesOf(const Surface* surface, bool lentOnly = false);

}  // namespace pm
