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
//
// The image is kept with what its pels were painted from (a scroll bar's
// range, position, state and palette): a paint of the same state copies the
// kept pels. Two such images are kept, as a window goes between active and
// inactive at every opening of a dialog and Qt paints its widgets anew each
// time; so do a dialog shown again and a window uncovered.

#include "platform/look/band_painter.h"

#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

namespace pm {

// A square's fill has at most BAND rows: with two spans a row (an outline's
// two sides) it stays below the engine's 96 spans. A smaller square costs
// more calls of render for the same pels.
constexpr int BAND = 32;

void BandPainter::Paint(QWidget& widget, const QRegion& region, std::vector<qint64> state) {
  const QRect bounds = region.boundingRect() & widget.rect();
  if (bounds.isEmpty()) return;
  const qreal ratio = widget.devicePixelRatioF();
  // The image of this state, else the one least recently used, made anew.
  if (state.empty() || kept_[0].state != state) std::swap(kept_[0], kept_[1]);
  Kept& kept = kept_[0];
  if (state.empty() || kept.state != state || kept.image.size() != widget.size() * ratio) {
    if (kept.image.size() != widget.size() * ratio) {
      kept.image = QImage(widget.size() * ratio, QImage::Format_RGB32);
      kept.image.setDevicePixelRatio(ratio);
    }
    kept.pels = QRegion();
    kept.state = std::move(state);
  }
  // What the image holds for the same state is only copied again: a widget
  // shown again as it was, or uncovered, costs no paint of the style.
  const QRegion toRender = (region & widget.rect()) - kept.pels;
  const QRect renderBounds = toRender.boundingRect();
  const bool painting = widget.testAttribute(Qt::WA_WState_InPaintEvent);
  // Begun before the bands, while a redirection of the paint (grab) holds.
  QPainter painter(&widget);
  for (int top = renderBounds.top(); !toRender.isEmpty() && top <= renderBounds.bottom(); top += BAND) {
    for (int left = renderBounds.left(); left <= renderBounds.right(); left += BAND) {
      const QRegion tile = toRender & QRect(left, top, BAND, BAND);
      if (tile.isEmpty()) continue;
      // Each band is a paint of its own, which Qt would take for a repaint
      // inside this one (and warn) while the widget is marked as painting.
      inBand_ = true;
      widget.setAttribute(Qt::WA_WState_InPaintEvent, false);
      widget.render(&kept.image, tile.boundingRect().topLeft(), tile, QWidget::DrawWindowBackground);
      widget.setAttribute(Qt::WA_WState_InPaintEvent, painting);
      inBand_ = false;
    }
  }
  if (!kept.state.empty()) kept.pels += toRender;
  for (const QRect& r : region& widget.rect())
    painter.drawImage(r.topLeft(), kept.image,
                      QRectF(QPointF(r.topLeft()) * ratio, QSizeF(r.size()) * ratio));
}

}  // namespace pm
