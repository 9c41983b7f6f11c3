#pragma once

#include <QStyledItemDelegate>

namespace ombrel::agenda {

// Draws an entry of a legend list: a swatch with rounded corners (3) filled
// with the entry's colour value (Qt::UserRole) and outlined in black, from
// one pixel inside the entry's top left corner to one pixel inside its
// bottom edge, then, 5 pixels to its right, the legend's label in black.
class TLegendItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ombrel::agenda
