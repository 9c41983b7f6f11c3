#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>

#include "app/date_helpers.h"
#include "mainwindow/day_cell_sprites.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace ombrel::agenda {
class AgendaReader;
}

namespace ombrel::mainwindow {

// The month planning grid (control SGPlanning): 8 columns by 8 rows drawn
// over the grid colour "Couleur arrière-plan" and the background picture.
// Row 0 carries the month title button, the reduce and "Agrandir" buttons and
// the publisher label; row 1 the weekday names; rows 2 to 7 the weeks, one
// day cell per weekday column (column 7 is always 0 wide). Each cell has a
// mini-HTML text and a tag (the day of the month in week rows, 0 without a
// day).
//
// It shows the month of *selectedDate and reads the agenda through agenda.
// Drawing a day cell reads that day's tasks and then sets *selectedDate
// back to the small calendar's date (whole day). Reads the settings of the
// run (app::CurrentSettings()); Layout() may set "Afficher jour Lundi" in
// memory when no weekday is shown.
class TPlanningGrid : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kColumns = 8;
  static constexpr int kRows = 8;

  // agenda, selectedDate and calendar must outlive the grid.
  TPlanningGrid(agenda::AgendaReader& agenda, app::DateValue& selectedDate, QCalendarWidget& calendar,
                QWidget* parent = nullptr);

  // Column widths, row heights and the positions of the row-0 controls for
  // the grid's current size. Runs on every resize.
  void Layout();
  // Weekday names, fonts, month title and the day cells of the selected
  // date's month.
  void Fill();
  // The picture drawn behind the cells at the top left corner, not tiled
  // (a null image: none).
  void SetBackgroundPicture(const QImage& picture);
  const QImage& backgroundPicture() const { return m_picture; }
  // The publisher label's distance to the grid's right edge (60, or 10 on
  // the complete wallpaper); kept through later layouts.
  void SetPublisherRightMargin(int margin);

  QString CellText(int column, int row) const { return m_cells[row][column].text; }
  int CellTag(int column, int row) const { return m_cells[row][column].tag; }
  int ColumnWidth(int column) const { return m_columnWidths[column]; }
  int RowHeight(int row) const { return m_rowHeights[row]; }
  QRect CellRect(int column, int row) const;

  QPushButton* monthButton() const { return m_monthButton; }
  QToolButton* reduceButton() const { return m_reduceButton; }
  QToolButton* agrandirButton() const { return m_agrandirButton; }
  QLabel* publisherLabel() const { return m_publisherLabel; }

 signals:
  // A left click on a day cell: day is that day of the selected month.
  void daySelected(app::DateValue day);
  // A double click anywhere on the grid: the add-task command.
  void addTaskRequested();
  // The left button went down on row 0 or 1, at globalPosition: the window
  // is to be moved.
  void moveRequested(QPoint globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  struct Cell {
    QString text;
    int tag = 0;
    bool vacation = false;  // the day's JOUR row marks a vacation
  };

  void BuildRowZeroControls();
  void PlaceRowZeroControls();
  void ApplyFonts();
  void FillWeekdayNames();
  void FillDays();
  QFont CellFont(int row) const;
  void DrawCellText(QPainter& painter, int column, int row) const;
  void DrawDayCell(QPainter& painter, int column, int row);
  void DrawFrame(QPainter& painter, const QRect& rect, app::DateValue day, bool vacation, bool hasTasks);
  bool CellAt(const QPoint& point, int& column, int& row) const;

  agenda::AgendaReader& m_agenda;
  app::DateValue& m_selectedDate;
  QCalendarWidget& m_calendar;
  QImage m_picture;
  TDayCellSprites m_sprites;
  int m_publisherRightMargin = 60;
  std::array<std::array<Cell, kColumns>, kRows> m_cells;
  std::array<int, kColumns> m_columnWidths{};
  std::array<int, kRows> m_rowHeights{};
  QPushButton* m_monthButton = nullptr;
  QToolButton* m_reduceButton = nullptr;
  QToolButton* m_agrandirButton = nullptr;
  QLabel* m_publisherLabel = nullptr;
};

}  // namespace ombrel::mainwindow
