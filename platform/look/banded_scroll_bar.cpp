// A scroll bar painted in bands, with the state its pels are kept for.

#include "platform/look/banded_scroll_bar.h"

#include <QtGui/QPaintEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyleOptionSlider>
#include <cstdint>

namespace pm {

// Hands a paint from outside a band to the band painter with the bar's state, and lets QScrollBar
// draw the paints that come back for the bands.
void BandedScrollBar::paintEvent(QPaintEvent* e) {
  if (bands_.InBand()) {
    QScrollBar::paintEvent(e);
    return;
  }
  bands_.Paint(*this, e->region(), State());
}

std::vector<qint64> BandedScrollBar::State() const {
  if (testAttribute(Qt::WA_UnderMouse) || QApplication::mouseButtons() != Qt::NoButton) return {};
  QStyleOptionSlider option;
  initStyleOption(&option);
  // The palette's cache key and the style's address stand for their whole contents; whatever else
  // comes to change the bar's look must join this list.
  return {option.rect.width(),
          option.rect.height(),
          option.minimum,
          option.maximum,
          option.sliderPosition,
          option.sliderValue,
          option.pageStep,
          option.singleStep,
          option.orientation,
          option.upsideDown,
          qint64(option.state),
          qint64(option.palette.cacheKey()),
          qint64(reinterpret_cast<std::intptr_t>(style())),
          hasFocus()};
}

}  // namespace pm
