// Widgets painted in small squares, so that Qt paints them on this thread.
//
// Qt 6.4's raster engine hands any fill of 96 spans or more (a span is one
// run of pels on one row) to QThreadPool::globalInstance() in pieces of about
// 64 spans and waits for them; it does the fill itself only on a thread of
// that pool. A style's gradient or outline on a tall widget is such a fill:
// the desktop style's scroll bars made 226 pool tasks and about 700 thread
// wake-ups for one opening and closing of Select Figure (every call of
// QThreadPool::start came from QFusionStyle's scroll bar, seen with gdb), and
// 14 pooled threads in the program from its first paint, for fills of a few
// thousand pels that take microseconds. A smaller pool does not help (one
// thread still takes a hand-over and a wake-up a fill: 680 switches with a
// pool of one), and Qt 6.4 has no switch for it. So a widget whose paint
// would make such fills is painted through its own paint event, a square of
// BAND x BAND pels at a time (QWidget::render into an image kept for it,
// then copied): no fill of a square reaches the engine's threshold, every
// fill stays on the painting thread, and the pels are the ones a single
// paint gives (the style draws the same shapes, clipped).

#include "platform/pm_bands.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace pm {

// A square's fill has at most BAND rows: with two spans a row (an outline's
// two sides) it stays below the engine's 96 spans. A smaller square costs
// more calls of render for the same pels.
constexpr int BAND = 32;

void BandPainter::Paint(QWidget& widget, const QRegion& region) {
  const QRect bounds = region.boundingRect() & widget.rect();
  if (bounds.isEmpty()) return;
  const qreal ratio = widget.devicePixelRatioF();
  if (image_.size() != widget.size() * ratio) {
    image_ = QImage(widget.size() * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
  }
  const bool painting = widget.testAttribute(Qt::WA_WState_InPaintEvent);
  QPainter painter(&widget);
  for (int top = bounds.top(); top <= bounds.bottom(); top += BAND) {
    for (int left = bounds.left(); left <= bounds.right(); left += BAND) {
      const QRegion tile = region & QRect(left, top, BAND, BAND);
      if (tile.isEmpty()) continue;
      // Each band is a paint of its own, which Qt would take for a repaint
      // inside this one (and warn) while the widget is marked as painting.
      inBand_ = true;
      widget.setAttribute(Qt::WA_WState_InPaintEvent, false);
      widget.render(&image_, tile.boundingRect().topLeft(), tile, QWidget::DrawWindowBackground);
      widget.setAttribute(Qt::WA_WState_InPaintEvent, painting);
      inBand_ = false;
      for (const QRect& r : tile)
        painter.drawImage(r.topLeft(), image_,
                          QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }
  }
}

}  // namespace pm
