#pragma once

#include <QRect>
#include <QString>
#include <QTableWidget>

namespace ombrel::agenda {

// The year grid of the holiday editor: 13 columns and 32 rows addressed as
// (column, row). Column 0 (the day numbers, right-aligned) and row 0 (the
// month headers, centred) are fixed: they stay in place while the day cells
// scroll, and cannot be selected. Column m is month m and row n day n.
//
// A day cell holds mini-HTML, drawn left-aligned, and an integer tag giving
// its colours: 1 the holiday font colour ("Planning couleur date ferie"),
// 2 the vacation background ("Planning couleur fond vacances"), 3 both,
// anything else the grid's defaults. Cells are selected in ranges.
class TYearGrid : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 13;
  static constexpr int kRows = 32;
  static constexpr int kFixedColumnWidth = 30;
  static constexpr int kFixedRowHeight = 24;
  static constexpr int kColumnWidth = 150;
  static constexpr int kRowHeight = 18;

  explicit TYearGrid(QWidget* parent = nullptr);

  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);
  int Tag(int column, int row) const;
  void SetTag(int column, int row, int tag);
  // Empties every text and tag, the fixed ones included.
  void ClearCells();

  // The selected range of day cells: left and right columns, top and bottom
  // rows (the current cell alone when nothing is selected).
  QRect Selection() const;
  // Selects the day cells from (left, top) to (right, bottom); the current
  // cell becomes (left, top).
  void Select(const QRect& range);
  int CurrentColumn() const { return currentColumn() + 1; }
  int CurrentRow() const { return currentRow() + 1; }
  // The screen rectangle of a day cell within viewport().
  QRect CellRect(int column, int row) const;

 signals:
  // A day cell was double-clicked.
  void dayCellDoubleClicked(int column, int row);

 private:
  QTableWidgetItem* DayItem(int column, int row) const;
};

}  // namespace ombrel::agenda
