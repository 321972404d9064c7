// A list box's items with their pels and sizes kept; kept_item_delegate.h
// says why.

#include "platform/look/kept_item_delegate.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <cmath>
#include <cstdint>

namespace pm {

// Paints a plain item by copying an image kept under its key, and paints and keeps that image
// first when the key is new. Other items are painted directly by QStyledItemDelegate, but a
// current item that is not selected goes through PaintUnchosenCurrent, which calls paint again
// without the focus and then adds the frame. sizeHint keeps sizes in a hash of its own, under Key
// alone.
void KeptItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  if (view && (item.state & QStyle::State_HasFocus) && !(item.state & QStyle::State_Selected)) {
    // The call back into paint has the focus state cleared, so the test above fails there and the
    // recursion ends.
    PaintUnchosenCurrent(painter, option, index);
    return;
  }
  const QTransform& transform = painter->worldTransform();
  const QBrush background =
      view ? view->viewport()->palette().brush(view->viewport()->backgroundRole()) : QBrush();
  // Only plain items are kept, the many that show a name and nothing else:
  // the focus frame's antialiased corners and the selection's shading come
  // out a shade apart when drawn elsewhere.
  if (!view || item.rect.isEmpty() || (item.state & (QStyle::State_HasFocus | QStyle::State_Selected)) ||
      background.style() != Qt::SolidPattern || transform.type() > QTransform::TxTranslate ||
      transform.dx() != std::floor(transform.dx()) || transform.dy() != std::floor(transform.dy())) {
    // Pels painted at (0, 0) fit elsewhere only after a whole shift: dx 12 goes on to the kept
    // image, dx 12.5 is painted here.
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const qreal ratio = painter->device()->devicePixelRatioF();
  // The image has the format of the one painted into (the window's backing
  // store), whose blending it must round as it does.
  const QPaintDevice* target = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
  const QImage::Format format = target && target->devType() == QInternal::Image
                                    ? static_cast<const QImage*>(target)->format()
                                    : QImage::Format_ARGB32_Premultiplied;
  // The position is left out, so an item that has scrolled still finds its pels.
  const QString key = Key(item) + QStringLiteral("|%1|%2|%3|%4|%5|%6")
                                      .arg(item.rect.width())
                                      .arg(item.rect.height())
                                      .arg(qint64(item.state))
                                      .arg(background.color().rgba())
                                      .arg(ratio)
                                      .arg(int(format));
  auto kept = pels_.constFind(key);
  if (kept == pels_.constEnd()) {
    // An item of 200 by 16 at ratio 2 gets 400 by 32 pels, while p still works in the item's own
    // units.
    QImage image(item.rect.size() * ratio, format);
    image.setDevicePixelRatio(ratio);
    QPainter p(&image);
    // A new QImage's pels are undefined until filled.
    p.fillRect(QRect(QPoint(0, 0), item.rect.size()), background);
    QStyleOptionViewItem here = option;
    here.rect.moveTo(0, 0);
    QStyledItemDelegate::paint(&p, here, index);
    // Ended before the insert, because QImage makes a deep copy of an image still being painted
    // on.
    p.end();
    // Emptied before the insert, not after, so that kept stays valid for the drawing below.
    if (pels_.size() >= KEPT) pels_.clear();
    kept = pels_.insert(key, image);
  }
  painter->drawImage(item.rect.topLeft(), *kept);
}

void KeptItemDelegate::PaintUnchosenCurrent(QPainter* painter, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
  QStyleOptionViewItem plain = option;
  plain.state &= ~QStyle::State_HasFocus;
  paint(painter, plain, index);
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
  QStyleOptionFocusRect focus;
  focus.QStyleOption::operator=(item);
  focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &item, item.widget);
  focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
  focus.backgroundColor = item.palette.color(
      item.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled, QPalette::Window);
  painter->save();
  // Leaves a ring one unit wide: of a 100 by 16 frame the inner 98 by 14 is cut out. Intersecting
  // respects the clip already set.
  painter->setClipRegion(QRegion(focus.rect).subtracted(focus.rect.adjusted(1, 1, -1, -1)),
                         Qt::IntersectClip);
  style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, item.widget);
  painter->restore();
}

QSize KeptItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const QString key = Key(item);
  auto kept = sizes_.constFind(key);
  if (kept == sizes_.constEnd()) {
    if (sizes_.size() >= KEPT) sizes_.clear();
    kept = sizes_.insert(key, QStyledItemDelegate::sizeHint(option, index));
  }
  return *kept;
}

// Expects an item filled by initStyleOption, since the text that tells items apart comes from
// there.
QString KeptItemDelegate::Key(const QStyleOptionViewItem& item) {
  return item.text +
         QStringLiteral("|%1|%2|%3|%4|%5")
             .arg(item.font.key())
             .arg(qint64(item.features))
             .arg(qint64(item.displayAlignment))
             .arg(qint64(reinterpret_cast<std::intptr_t>(item.widget ? item.widget->style() : nullptr)))
             .arg(item.palette.cacheKey());
}

}  // namespace pm
