// Widgets painted in bands of rows, so that Qt paints them on this thread.
//
// Qt 6.4's raster engine hands any fill of 96 spans or more (a span is one
// run of pels on one row) to QThreadPool::globalInstance() in pieces of about
// 64 spans and waits for them; it does the fill itself only on a thread of
// that pool. A style's gradient or outline on a tall widget is such a fill:
// the desktop style's vertical scroll bars made 226 pool tasks and about 700
// thread wake-ups for one opening and closing of a dialog, from the first
// paint on (then 14 pooled threads in the program), for fills of a few
// thousand pels that take microseconds. A smaller pool does not help (one
// thread still takes one hand-over and wake-up a fill), and Qt has no switch
// for it. So a widget whose paint would make such fills is painted through
// its own paint event, BAND_ROWS rows at a time: each band is clipped to
// fewer rows than the engine splits, every fill stays on the painting thread,
// and the pels are the ones a single paint gives (the style draws the same
// shapes, clipped).

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>

#include "platform/pm_internal.h"

namespace pm {

// Two spans a row (an outline's two sides) and a clip of two rectangles a
// row stay below the engine's 96 spans.
constexpr int BAND_ROWS = 32;

void BandPainter::Paint(QWidget& widget, const QRegion& region) {
  const QRect bounds = region.boundingRect() & widget.rect();
  if (bounds.isEmpty()) return;
  const qreal ratio = widget.devicePixelRatioF();
  if (image_.size() != widget.size() * ratio) {
    image_ = QImage(widget.size() * ratio, QImage::Format_RGB32);
    image_.setDevicePixelRatio(ratio);
  }
  QPainter painter(&widget);
  for (int top = bounds.top(); top <= bounds.bottom(); top += BAND_ROWS) {
    for (int left = bounds.left(); left <= bounds.right(); left += BAND_ROWS) {
      const QRegion tile = region & QRect(left, top, BAND_ROWS, BAND_ROWS);
      if (tile.isEmpty()) continue;
      inBand_ = true;
      widget.render(&image_, tile.boundingRect().topLeft(), tile, QWidget::DrawWindowBackground);
      inBand_ = false;
      for (const QRect& r : tile)
        painter.drawImage(r.topLeft(), image_,
                          QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
    }
  }
}

}  // namespace pm
