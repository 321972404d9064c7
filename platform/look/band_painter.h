#pragma once
// Widgets painted in small squares (band_painter.cpp), so that Qt paints them
// on the painting thread and not over its thread pool; band_painter.cpp says
// why.

#include <QtGui/QImage>
#include <QtGui/QRegion>
#include <array>
#include <vector>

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
  // state is everything the widget's pels depend on; the pels painted for
  // the same state are copied again instead of painted. Empty: nothing kept.
  void Paint(QWidget& widget, const QRegion& region, std::vector<qint64> state = {});

 private:
  bool inBand_ = false;
  // The bands as render leaves them, for the state they were painted in,
  // and which of their pels are painted; the one used last first.
  struct Kept {
    std::vector<qint64> state;
    QImage image;
    QRegion pels;
  };
  std::array<Kept, 2> kept_;
};

}  // namespace pm
