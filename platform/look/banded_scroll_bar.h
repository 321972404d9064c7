#pragma once
// A scroll bar painted in bands (banded_scroll_bar.cpp): a scroll bar of the
// desktop's style is tall enough to make Qt spread its fills over the thread
// pool (band_painter.cpp says why that costs), so it is painted a small
// square at a time, and a paint of the same state copies the kept pels. The
// layer's scroll bars (a frame's, a dialog's, a list box's) are all of it.

#include <QtWidgets/QScrollBar>
#include <vector>

#include "platform/look/band_painter.h"

namespace pm {

class BandedScrollBar : public QScrollBar {
 public:
  BandedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

 protected:
  // True while a band is painted: what a subclass draws over the bar goes
  // into the band too.
  bool InBand() const { return bands_.InBand(); }

  void paintEvent(QPaintEvent* e) override;

 private:
  // What the bar's pels are painted from; nothing while the mouse is over it
  // or a button is held, when Qt's hover and pressed parts count too.
  std::vector<qint64> State() const;

  BandPainter bands_;
};

}  // namespace pm
