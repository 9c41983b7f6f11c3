/*
 * A year grid built on QTableWidget. Its public methods take grid coordinates in which column 0
 * addresses the vertical header items, row 0 the horizontal header items, and the body cells start
 * at 1, so each Qt index is the grid index minus one. Each cell holds mini-HTML text and an
 * integer tag in kTagRole, and DayCellDelegate reads the tag to choose the background and text
 * colour.
 */
#include "agenda/year_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/colour_value.h"
#include "app/mini_html.h"
#include "app/process_state.h"
#include "app/stand_in_fonts.h"

namespace ombrel::agenda {
namespace {

constexpr int kTagRole = Qt::UserRole;
constexpr int kTextMargin = 2;

// Draws a day cell: its background and font colour by its tag, its
// mini-HTML, and the selection as a tint that leaves the colours readable.
class DayCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const app::Settings& settings = app::CurrentSettings();
    const int tag = index.data(kTagRole).toInt();
    // Tag 1 marks a holiday, 2 a vacation, and 3 both; 0 and any other value mark neither.
    const bool vacation = tag == 2 || tag == 3;
    const bool holiday = tag == 1 || tag == 3;
    painter->save();
    painter->fillRect(option.rect, vacation ? app::ToQColor(settings.planningCouleurFondVacances)
                                            : option.palette.color(QPalette::Base));
    if (option.state & QStyle::State_Selected) {
      QColor tint = option.palette.color(QPalette::Highlight);
      // An alpha of 90 out of 255 lets the vacation background show through the selection.
      tint.setAlpha(90);
      painter->fillRect(option.rect, tint);
    }
    if (option.state & QStyle::State_HasFocus) {
      painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1, Qt::DotLine));
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    // Restored before the text is drawn, so DrawMiniHtml gets the painter in its original state.
    painter->restore();
    const QColor ink =
        holiday ? app::ToQColor(settings.planningCouleurDateFerie) : option.palette.color(QPalette::Text);
    app::DrawMiniHtml(*painter, option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                      index.data().toString(), option.font, ink, Qt::AlignLeft | Qt::AlignVCenter);
  }
};

}  // namespace

// Row 0 and column 0 are the headers, so the body has one row and one column fewer.
TYearGrid::TYearGrid(QWidget* parent) : QTableWidget(kRows - 1, kColumns - 1, parent) {
  setObjectName(QStringLiteral("SG"));
  setFont(QFont(app::kTahoma, 8));
  setItemDelegate(new DayCellDelegate(this));
  setEditTriggers(NoEditTriggers);
  setSelectionMode(ContiguousSelection);
  setSelectionBehavior(SelectItems);
  setWordWrap(false);
  setCornerButtonEnabled(false);

  QHeaderView* months = horizontalHeader();
  months->setFixedHeight(kFixedRowHeight);
  months->setSectionResizeMode(QHeaderView::Fixed);
  months->setDefaultSectionSize(kColumnWidth);
  months->setDefaultAlignment(Qt::AlignCenter);
  months->setSectionsClickable(false);
  QHeaderView* days = verticalHeader();
  days->setFixedWidth(kFixedColumnWidth);
  days->setSectionResizeMode(QHeaderView::Fixed);
  days->setMinimumSectionSize(kRowHeight);
  days->setDefaultSectionSize(kRowHeight);
  days->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  days->setSectionsClickable(false);

  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      // The corner has no item; DayItem returns null for it.
      if (column == 0 && row == 0) continue;
      if (column == 0) {
        setVerticalHeaderItem(row - 1, new QTableWidgetItem);
      } else if (row == 0) {
        setHorizontalHeaderItem(column - 1, new QTableWidgetItem);
      } else {
        setItem(row - 1, column - 1, new QTableWidgetItem);
      }
    }
  }
  // Table cell (0, 0) is grid cell column 1, row 1.
  setCurrentCell(0, 0);
  connect(this, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int column) { emit dayCellDoubleClicked(column + 1, row + 1); });
}

QTableWidgetItem* TYearGrid::DayItem(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows || (column == 0 && row == 0))
    return nullptr;
  if (column == 0) return verticalHeaderItem(row - 1);
  if (row == 0) return horizontalHeaderItem(column - 1);
  return item(row - 1, column - 1);
}

QString TYearGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = DayItem(column, row);
  return cell != nullptr ? cell->text() : QString();
}

void TYearGrid::SetCell(int column, int row, const QString& text) {
  if (QTableWidgetItem* cell = DayItem(column, row)) cell->setText(text);
}

int TYearGrid::Tag(int column, int row) const {
  const QTableWidgetItem* cell = DayItem(column, row);
  return cell != nullptr ? cell->data(kTagRole).toInt() : 0;
}

void TYearGrid::SetTag(int column, int row, int tag) {
  if (QTableWidgetItem* cell = DayItem(column, row)) cell->setData(kTagRole, tag);
}

void TYearGrid::ClearCells() {
  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      SetCell(column, row, QString());
      SetTag(column, row, 0);
    }
  }
}

QRect TYearGrid::Selection() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  // With no selection, the current cell is returned as a 1×1 rectangle.
  if (ranges.isEmpty()) return QRect(QPoint(CurrentColumn(), CurrentRow()), QSize(1, 1));
  const QTableWidgetSelectionRange& range = ranges.front();
  // Only the first range is used. The two-point QRect is inclusive: table rows 0..2 in column 3
  // give grid column 4, rows 1 to 3, with width 1 and height 3.
  return QRect(QPoint(range.leftColumn() + 1, range.topRow() + 1),
               QPoint(range.rightColumn() + 1, range.bottomRow() + 1));
}

void TYearGrid::Select(const QRect& range) {
  setCurrentCell(range.top() - 1, range.left() - 1);
  // Cleared after setCurrentCell, so any selection that call made is dropped and only the given
  // range stays selected.
  clearSelection();
  setRangeSelected(
      QTableWidgetSelectionRange(range.top() - 1, range.left() - 1, range.bottom() - 1, range.right() - 1),
      true);
}

QRect TYearGrid::CellRect(int column, int row) const {
  // Shifted by one into table coordinates, so only body cells, with column and row from 1, have an
  // item.
  return visualItemRect(item(row - 1, column - 1));
}

}  // namespace ombrel::agenda
