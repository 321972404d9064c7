#pragma once
// Widgets painted in small squares (pm_bands.cpp), so that Qt paints them on
// the painting thread and not over its thread pool; pm_bands.cpp says why.

#include <QtGui/QImage>
#include <QtGui/QRegion>

class QWidget;

namespace pm {

// Paints a widget whose paint would make fills tall enough for Qt to spread
// them over its thread pool, a small square (a band) at a time, so that
// every fill is done on the painting thread. The widget's paintEvent calls
// Paint with the event's region unless InBand() is true: then it is painting
// one band, through render, and paints as it would alone.
class BandPainter {
 public:
  bool InBand() const { return inBand_; }
  void Paint(QWidget& widget, const QRegion& region);

 private:
  bool inBand_ = false;
  QImage image_;  // the bands, as render leaves them
};

}  // namespace pm
