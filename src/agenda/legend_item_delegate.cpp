/*
 * Paints a legend entry in a list. The style first draws the item's background and selection with
 * its text and icon removed. Then comes a rounded swatch of the colour held in Qt::UserRole,
 * square and as tall as the row less 2 pixels, with the legend's label to its right, centred
 * vertically.
 */
#include "agenda/legend_item_delegate.h"

#include <QApplication>
#include <QPainter>

#include "app/colour_value.h"
#include "app/legend.h"

namespace ombrel::agenda {
namespace {

constexpr int kCornerSize = 3;
constexpr int kLabelGap = 5;

}  // namespace

void TLegendItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem background = option;
  background.text.clear();
  background.icon = QIcon();
  QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter);

  const app::ColourValue colour = index.data(Qt::UserRole).toUInt();
  const QRect& entry = option.rect;
  const int side = entry.height() - 2;
  const QRect swatch(entry.left() + 1, entry.top() + 1, side, side);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setPen(Qt::black);
  painter->setBrush(app::ToQColor(colour));
  // The half-pixel inset keeps the antialiased 1-pixel outline inside the swatch.
  painter->drawRoundedRect(QRectF(swatch).adjusted(0.5, 0.5, -0.5, -0.5), kCornerSize, kCornerSize);
  painter->setPen(Qt::black);
  // The label starts kLabelGap past the swatch. In a row 18 high the side is 16, swatch.right() is
  // left+16, and the text starts at left+22.
  painter->drawText(entry.adjusted(swatch.right() + 1 - entry.left() + kLabelGap, 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter, app::LegendLabel(colour));
  painter->restore();
}

}  // namespace ombrel::agenda
