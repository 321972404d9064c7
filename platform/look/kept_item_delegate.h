#pragma once
// A list box's items with their pels and sizes kept (kept_item_delegate.cpp).
//
// Laying out and shaping a name costs far more than copying it, and an
// opening of Select Figure lays out every name and paints the shown ones
// twice (as the dialog shows, and again as it becomes active). So an item is
// painted into an image over the list's background, exactly as it would be
// on the screen, and that image is copied for the same text, state, size and
// palette; its size is kept the same way. At most KEPT of each are kept.
//
// The current item of a list where nothing is chosen yet (a fresh list that
// has the focus) shows where the focus is and nothing more: the desktop's
// style fills its focus frame with a light band, which reads as a choice, so
// the frame is drawn as its outline alone; a style whose frame is an outline
// anyway (the classic one's dots) draws as before.

#include <QtCore/QHash>
#include <QtGui/QImage>
#include <QtWidgets/QStyledItemDelegate>

namespace pm {

class KeptItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  // Items with icons, check marks or colours of their own are not kept
  // apart: a list box of the layer has none.
  static QString Key(const QStyleOptionViewItem& item);
  void PaintUnchosenCurrent(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const;

  static constexpr qsizetype KEPT = 1024;
  mutable QHash<QString, QImage> pels_;
  mutable QHash<QString, QSize> sizes_;
};

}  // namespace pm
