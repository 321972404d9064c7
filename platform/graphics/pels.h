#pragma once
// Pels as the graphics room writes them: a colour index as an image's pel, a
// point through a view matrix, and a locked image's rows taken once per call.
// Small and called per pel, so they are inline here; the presentation spaces
// (gpi_space.cpp) and the waiting pels (surface.cpp) share them.

#include <QtCore/QRect>
#include <QtGui/QImage>
#include <QtGui/QRgb>
#include <cstdint>

#include "platform/colours/colour_table.h"
#include "platform/pmgpi.h"

namespace pm {

static_assert(CLR_WHITE == colours::WHITE && CLR_BLACK == colours::BLACK &&
              CLR_PALEGRAY == colours::PALEGRAY);

// A colour index as 0xRRGGBB, from the one colour table.
inline ULONG ColourRGB(LONG colour) { return colours::Rgb(colour); }

// A colour index as the image's pel.
inline QRgb PelRgb(LONG colour) { return 0xFF000000 | colours::Rgb(colour); }

inline LONG MapCoordinate(FIXED a, LONG x, FIXED b, LONG y, LONG shift) {
  std::int64_t v = std::int64_t(a) * x + std::int64_t(b) * y;
  return LONG((v + 0x8000) >> 16) + shift;
}

inline POINTL Map(const MATRIXLF& m, POINTL p) {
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

// The image rectangle of the device pels from a to b (both included, in
// either order), within the image.
inline QRect PelsBetween(const Pels& pels, LONG x0, LONG y0, LONG x1, LONG y1) {
  const QRect r(QPoint(std::min(x0, x1), pels.height - 1 - std::max(y0, y1)),
                QPoint(std::max(x0, x1), pels.height - 1 - std::min(y0, y1)));
  return r & QRect(0, 0, pels.width, pels.height);
}

}  // namespace pm
