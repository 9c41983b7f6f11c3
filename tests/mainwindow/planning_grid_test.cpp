/*
 * Checks how the planning grid fills a month, sizes its columns and rows, paints its cells and
 * turns mouse input into signals. Each test starts from default settings and sets OMBREL_NOW to 17
 * February 2010 at 10:00, so the day drawn as today is fixed. Show must run before any cell is
 * read: it sets the selected day and the calendar, resizes the grid, lays it out, then fills it.
 * The drawing tests grab the painted widget and check pixels at offsets from each cell's
 * rectangle.
 */
#include "mainwindow/planning_grid.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "agenda/memory_agenda.h"
#include "app/clock.h"
#include "app/colour_value.h"
#include "app/legend.h"
#include "app/process_state.h"

namespace ombrel::mainwindow {
namespace {

using app::EncodeDate;

// The fixture owns the agenda, the selected day and the calendar that the grid is built on, so a
// test can change any of them between calls to Show, Fill and Picture.
class PlanningGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from default settings, so a change such as semaineCommenceDimanche or
    // afficherJour made by one test does not carry into the next.
    app::CurrentSettings() = app::DefaultSettings(QStringLiteral("/nulle/part/"));
    qputenv("OMBREL_NOW", "2010-02-17T10:00:00");
    // The clock is reset after the variable is set, so that the next reading of now sees the fixed
    // date.
    app::Clock::Reset();
  }
  void TearDown() override {
    // The variable is removed and the clock reset again, so later tests get the real time.
    qunsetenv("OMBREL_NOW");
    app::Clock::Reset();
  }

  app::Settings& settings() { return app::CurrentSettings(); }

  // Shows the month of day in a grid of the given size.
  void Show(app::DateValue day, QSize size = QSize(1400, 800)) {
    // selected_ is held by reference inside grid_, so assigning it here changes the day the grid
    // works from. The calendar is set as well, because painting copies the calendar's date back
    // into selected_ (see SelectedDateIsTheCalendarsAfterTheCellsAreDrawn).
    selected_ = day;
    calendar_.setSelectedDate(app::QDateOf(day));
    grid_.resize(size);
    // Layout computes column widths and row heights from the new size and the current settings.
    // Fill then writes each cell's tag and text.
    grid_.Layout();
    grid_.Fill();
  }

  // Left, top, right and bottom of a cell as the drawing counts them.
  QRect DrawingRect(int column, int row) const {
    const QRect cell = grid_.CellRect(column, row);
    // Moves every edge one pixel right and down. For example, a cell (10, 20)–(109, 79) becomes
    // (11, 21)–(110, 80).
    return QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() + 1, cell.bottom() + 1));
  }

  // grab paints the whole widget into a pixmap, so each call draws again with the current
  // settings.
  QImage Picture() { return grid_.grab().toImage(); }

  agenda::MemoryAgenda agenda_;
  app::DateValue selected_ = 0;
  QCalendarWidget calendar_;
  // Declared last because members are built in declaration order, and grid_ takes the three
  // members above by reference.
  TPlanningGrid grid_{agenda_, selected_, calendar_};
};

// February 2010 starts on a Monday and has 28 days, so with Monday-first weeks it fills rows 2 to
// 5 exactly. Rows 6 and 7 keep tag 0 and empty text in all 8 columns. The tag is the day of the
// month, and the text is the bold day number with a leading space.
TEST_F(PlanningGridTest, FebruaryOfANonLeapYearStartingOnMondayFillsRowsTwoToFive) {
  Show(EncodeDate(2010, 2, 10));
  EXPECT_EQ(grid_.CellTag(0, 2), 1);
  EXPECT_EQ(grid_.CellText(0, 2), "<B> 1</B>");
  EXPECT_EQ(grid_.CellTag(6, 5), 28);
  for (int row : {6, 7}) {
    for (int column = 0; column < 8; ++column) {
      EXPECT_EQ(grid_.CellTag(column, row), 0);
      EXPECT_TRUE(grid_.CellText(column, row).isEmpty());
    }
  }
}

// August 2010 starts on a Sunday. With Monday-first weeks, day 1 sits at (6, 2), so days 30 and 31
// spill into row 7. With Sunday-first weeks, day 1 moves to (0, 2), day 31 (a Tuesday) lands at
// (2, 6), and row 7 stays empty.
TEST_F(PlanningGridTest, ThirtyOneDayMonthStartingOnSundayUsesTheSeventhRow) {
  Show(EncodeDate(2010, 8, 5));
  EXPECT_EQ(grid_.CellTag(6, 2), 1);
  EXPECT_EQ(grid_.CellTag(0, 2), 0);
  EXPECT_EQ(grid_.CellTag(0, 7), 30);
  EXPECT_EQ(grid_.CellTag(1, 7), 31);

  settings().semaineCommenceDimanche = true;
  Show(EncodeDate(2010, 8, 5));
  EXPECT_EQ(grid_.CellTag(0, 2), 1) << "with Sunday-first weeks the Sunday is column 0";
  EXPECT_EQ(grid_.CellTag(2, 6), 31);
  EXPECT_EQ(grid_.CellTag(0, 7), 0);
}

// Only Fill runs after the month changes, without Layout. Row 7, which August had used, must still
// come back with tag 0 and empty text.
TEST_F(PlanningGridTest, RefillingAShorterMonthClearsTheOldDays) {
  Show(EncodeDate(2010, 8, 5));
  selected_ = EncodeDate(2010, 2, 1);
  calendar_.setSelectedDate(app::QDateOf(selected_));
  grid_.Fill();
  EXPECT_EQ(grid_.CellTag(0, 7), 0);
  EXPECT_TRUE(grid_.CellText(1, 7).isEmpty());
}

// The widths must add up to 1000. With all seven days shown, six columns get 141 and the last
// shown one takes the rest (6 × 141 + 154 = 1000). With two days shown, the split is 499 + 501.
// With Sunday-first weeks, Saturday moves from column 5 to column 0. Column 7 gets 0 in every case
// here.
TEST_F(PlanningGridTest, ShownWeekdaysShareTheWidth) {
  struct Case {
    std::array<bool, 7> shown;
    bool sundayFirst;
    std::array<int, 8> widths;  // for a grid 1000 wide
  };
  const Case cases[] = {
      {{true, true, true, true, true, true, true}, false, {141, 141, 141, 141, 141, 141, 154, 0}},
      {{false, false, false, false, false, true, true}, false, {0, 0, 0, 0, 0, 499, 501, 0}},
      {{false, false, false, false, false, true, true}, true, {499, 0, 0, 0, 0, 0, 501, 0}},
      {{false, false, false, false, false, false, false}, false, {1000, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    settings().afficherJour = c.shown;
    settings().semaineCommenceDimanche = c.sundayFirst;
    Show(EncodeDate(2010, 2, 10), QSize(1000, 700));
    for (int column = 0; column < 8; ++column)
      EXPECT_EQ(grid_.ColumnWidth(column), c.widths[column]) << column;
    // A column of width 0 still has its day tags.
    EXPECT_NE(grid_.CellTag(0, 3), 0) << "hidden columns are still filled";
  }
  // The last case hides every weekday. Laying out turns Monday back on in the settings in memory,
  // and Monday then gets all 1000.
  EXPECT_TRUE(settings().afficherJour[0]) << "no weekday shown: Monday is shown, in memory";
}

TEST_F(PlanningGridTest, RowHeightsAndRowZeroControlsFollowTheSize) {
  Show(EncodeDate(2010, 2, 10), QSize(1000, 700));
  // With 80 reserved, the six day rows share the rest: (700 − 80) / 6 = 103, minus 1 gives 102.
  // Row 1 (the weekday names) is 30, and row 0 takes what is left: 700 − 30 − 612 = 58.
  const int h = (700 - 80) / 6 - 1;
  for (int row = 2; row < 8; ++row) EXPECT_EQ(grid_.RowHeight(row), h);
  EXPECT_EQ(grid_.RowHeight(1), 30);
  EXPECT_EQ(grid_.RowHeight(0), 700 - 30 - 6 * h);
  // The enlarge button is 20 × 20, placed 10 from the right edge and 8 from the top, so at x 970.
  // The reduce button sits 2 pixels to its left at x 948. The month button is centred across the
  // width.
  EXPECT_EQ(grid_.agrandirButton()->geometry(), QRect(1000 - 20 - 10, 8, 20, 20));
  EXPECT_EQ(grid_.reduceButton()->pos(), QPoint(1000 - 30 - 20 - 2, 8));
  QPushButton* month = grid_.monthButton();
  EXPECT_EQ(month->pos(), QPoint((1000 - month->width()) / 2, 8));
}

// Day records with kinds 0, 1 and 3 are wrapped in the holiday colour, kind 2 is not. A Sunday is
// red only when it has a day record. An empty label still leaves the space after the bold number.
TEST_F(PlanningGridTest, WeekdayNamesMonthTitleAndHolidayMarkup) {
  agenda_.SetDay(EncodeDate(2010, 2, 7), {QStringLiteral("Dimanche gras"), 0});
  agenda_.SetDay(EncodeDate(2010, 2, 8), {QStringLiteral("Fête"), 1});
  agenda_.SetDay(EncodeDate(2010, 2, 9), {QStringLiteral("Vacances"), 2});
  agenda_.SetDay(EncodeDate(2010, 2, 10), {QStringLiteral(""), 3});
  Show(EncodeDate(2010, 2, 10));
  EXPECT_EQ(grid_.CellText(0, 1), "Lundi");
  EXPECT_EQ(grid_.CellText(6, 1), "Dimanche");
  EXPECT_EQ(grid_.monthButton()->text(), "Février 2010");
  EXPECT_EQ(grid_.CellText(6, 2), "<FONT color=\"#FF0000\"><B> 7</B> Dimanche gras</FONT>");
  EXPECT_EQ(grid_.CellText(6, 3), "<B> 14</B>") << "a Sunday without a day record keeps the normal colour";
  EXPECT_EQ(grid_.CellText(0, 3), "<FONT color=\"#FF0000\"><B> 8</B> Fête</FONT>");
  EXPECT_EQ(grid_.CellText(1, 3), "<B> 9</B> Vacances");
  EXPECT_EQ(grid_.CellText(2, 3), "<FONT color=\"#FF0000\"><B> 10</B> </FONT>");

  // The colour is held as 0x00BBGGRR and written as #RRGGBB, so 0x00C0100A becomes #0A10C0. Fill
  // alone, without Layout, is enough to move the weekday names and put Sunday 7 at (0, 3).
  settings().planningCouleurDateFerie = 0x00C0100A;  // red 0x0A, green 0x10, blue 0xC0
  settings().semaineCommenceDimanche = true;
  grid_.Fill();
  EXPECT_EQ(grid_.CellText(0, 1), "Dimanche");
  EXPECT_EQ(grid_.CellText(1, 1), "Lundi");
  EXPECT_EQ(grid_.CellText(0, 3), "<FONT color=\"#0A10C0\"><B> 7</B> Dimanche gras</FONT>");
}

// Adds pixel tests and a task builder on top of the grid fixture.
class GridDrawingTest : public PlanningGridTest {
 protected:
  // Each of red, green and blue must be within the tolerance separately. Alpha is ignored.
  static bool IsColour(QRgb pixel, QColor colour, int tolerance = 40) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
  }
  // Both edges of the area are included, as QRect's right() and bottom() are the last pixels
  // inside.
  static int CountColour(const QImage& image, const QRect& area, QColor colour, int tolerance = 40) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += IsColour(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
  }
  // The centre of the colour mark of task line q (default sizes: o 13, t 10).
  QPoint MarkCentre(const QRect& cell, int q) const {
    // Task line q starts 24 below the cell's top, and each further line is 13 lower. The mark's
    // centre is 15 right of the left edge and 6 below the line's top. For example, q = 2 in a cell
    // with top 100 gives y 100 + 24 + 13 + 6 = 143.
    const int yq = cell.top() + 24 + 13 * (q - 1);
    return QPoint(cell.left() + 15, yq + 1 + 5);
  }
  agenda::TaskRow Task(app::DateValue day, double heure, const QString& texte, int legend, int alarme = -1) {
    // legend counts from 1 into kLegendColours. The time is a fraction of a day, and an alarm of
    // −1 means none (see TimeInTheHolidayColourOnlyForATaskWithAnAlarm).
    return agenda::TaskRow{0, day, heure, texte, app::kLegendColours[legend - 1], alarme, 0, 0};
  }
};

TEST_F(GridDrawingTest, TextOfOnlyLineBreaksTakesNoLine) {
  const app::DateValue day = EncodeDate(2010, 2, 3);
  agenda_.AddTask(Task(day, 0.25, QStringLiteral("\r\n\r\n"), 8));  // red
  agenda_.AddTask(Task(day, 0.5, QStringLiteral("Visible"), 3));    // blue
  Show(day);
  const QImage image = Picture();
  const QRect cell = DrawingRect(2, 2);
  EXPECT_TRUE(IsColour(image.pixel(MarkCentre(cell, 1)), Qt::blue, 10));
  EXPECT_EQ(CountColour(image, cell, Qt::red, 10), 0);
}

// The 20 tasks start at 8:00, 10 minutes apart (480 / 1440 of a day), and each has its own legend
// colour. The loop counts the lines that fit while the top + 10 + 13 × (lines + 2) stays above the
// cell's bottom. The first lines are each checked for their own colour, and the colour of the next
// task must be absent entirely (tolerance 0).
TEST_F(GridDrawingTest, OverflowShowsTheFirstTasksOnly) {
  const app::DateValue day = EncodeDate(2010, 2, 3);
  for (int n = 0; n < 20; ++n)
    agenda_.AddTask(Task(day, (480 + 10 * n) / 1440.0, QStringLiteral("T%1").arg(n), 1 + n));
  Show(day, QSize(1400, 700));
  const QImage image = Picture();
  const QRect cell = DrawingRect(2, 2);
  int lines = 0;
  while (cell.top() + 10 + 13 * (lines + 2) < cell.bottom()) ++lines;
  ASSERT_GT(lines, 2);
  ASSERT_LT(lines, 20);
  for (int q = 1; q <= lines; ++q)
    EXPECT_TRUE(IsColour(image.pixel(MarkCentre(cell, q)), app::ToQColor(app::kLegendColours[q - 1]), 10))
        << q;
  EXPECT_EQ(CountColour(image, cell, app::ToQColor(app::kLegendColours[lines]), 0), 0)
      << "the next task is not drawn";
}

TEST_F(GridDrawingTest, TimeInTheHolidayColourOnlyForATaskWithAnAlarm) {
  // A white background keeps the red check from picking up background pixels.
  settings().couleurArrierePlan = 0x00FFFFFF;
  const app::DateValue withAlarm = EncodeDate(2010, 2, 2), without = EncodeDate(2010, 2, 3),
                       midnight = EncodeDate(2010, 2, 4);
  agenda_.AddTask(Task(withAlarm, 0.5, QStringLiteral("Alarme"), 1, 0));
  agenda_.AddTask(Task(without, 0.5, QStringLiteral("Sans alarme"), 1, -1));
  agenda_.AddTask(Task(midnight, 0, QStringLiteral("Sans heure"), 1, 0));
  Show(withAlarm);
  const QImage image = Picture();
  // 2, 3 and 4 February 2010 fall in columns 1, 2 and 3 of row 2. Only the task with an alarm and
  // a time other than midnight draws red on its first text line. That line spans 26 to 10 pixels
  // from the cell's left and right, and 24 to 36 below its top.
  for (auto [column, red] : {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}}) {
    const QRect cell = DrawingRect(column, 2);
    const QRect line(QPoint(cell.left() + 26, cell.top() + 24), QPoint(cell.right() - 10, cell.top() + 36));
    EXPECT_EQ(CountColour(image, line, QColor(255, 0, 0), 60) > 0, red) << column;
  }
}

// Each modeTransparenceCases value fills a different set of cells. Mode 0 fills none, 1 fills
// today only, 2 the days with tasks, 3 both, and 4 every day. Today is at (2, 4), the vacation day
// at (1, 3), the task day at (2, 3), and (4, 4) is a plain day. A grey background shows which
// cells are left unfilled.
TEST_F(GridDrawingTest, FramesAndFillsByCaseAndMode) {
  settings().couleurArrierePlan = 0x00404040;
  agenda_.SetDay(EncodeDate(2010, 2, 9), {QString(), 2});
  agenda_.AddTask(Task(EncodeDate(2010, 2, 10), 0, QStringLiteral("Tâche"), 1));
  Show(EncodeDate(2010, 2, 10));
  // This point is 20 from the right and 10 from the bottom, away from the text, so it sees only
  // the fill.
  const auto inside = [this](int column, int row) {
    const QRect cell = DrawingRect(column, row);
    return QPoint(cell.right() - 20, cell.bottom() - 10);
  };
  const auto leftEdge = [this](int column, int row) {
    const QRect cell = DrawingRect(column, row);
    // This point is 5 inside the left edge, halfway between 20 below the top and 5 above the
    // bottom, so it sits on the frame's left side.
    return QPoint(cell.left() + 5, (cell.top() + 20 + cell.bottom() - 5) / 2);
  };
  const QColor grey(0x40, 0x40, 0x40);
  struct Case {
    int mode;
    bool today, vacation, tasks, plain;  // filled?
  };
  // 17 February 2010 (today) is (2, 4); the vacation day 9 is (1, 3); the day with a task 10 is (2, 3).
  for (const Case& c : {Case{0, false, false, false, false}, Case{1, true, false, false, false},
                        Case{2, false, false, true, false}, Case{3, true, false, true, false},
                        Case{4, true, true, true, true}}) {
    settings().modeTransparenceCases = c.mode;
    // Changing the mode needs no Fill: each grab paints again.
    const QImage image = Picture();
    EXPECT_EQ(IsColour(image.pixel(inside(2, 4)), QColor(255, 255, 0), 5), c.today) << c.mode;
    EXPECT_EQ(IsColour(image.pixel(inside(1, 3)), QColor(0xD0, 0xE0, 0xD0), 5), c.vacation) << c.mode;
    EXPECT_EQ(!IsColour(image.pixel(inside(2, 3)), grey, 5), c.tasks) << c.mode;
    EXPECT_EQ(!IsColour(image.pixel(inside(4, 4)), grey, 5), c.plain) << c.mode;
  }
  settings().modeTransparenceCases = 0;
  QImage image = Picture();
  EXPECT_TRUE(IsColour(image.pixel(leftEdge(2, 4)), Qt::red, 5)) << "today's frame";
  EXPECT_TRUE(IsColour(image.pixel(leftEdge(1, 3)), Qt::green, 5)) << "the vacation day's frame";
  EXPECT_TRUE(IsColour(image.pixel(leftEdge(4, 4)), Qt::white, 5)) << "an ordinary frame";
  // Today's frame is 3 pixels wide, so one pixel further in is still red. An ordinary frame is 1
  // pixel wide, so there the grey background already shows.
  EXPECT_TRUE(IsColour(image.pixel(leftEdge(2, 4) + QPoint(1, 0)), Qt::red, 5)) << "pen width 3";
  EXPECT_TRUE(IsColour(image.pixel(leftEdge(4, 4) + QPoint(1, 0)), grey, 5)) << "pen width 1";

  // With inverted colours, every frame is exactly #BFBFBF, whatever kind of day it is.
  settings().couleursInversees = true;
  image = Picture();
  for (auto [column, row] : {std::pair{2, 4}, std::pair{1, 3}, std::pair{4, 4}})
    EXPECT_TRUE(IsColour(image.pixel(leftEdge(column, row)), QColor(0xBF, 0xBF, 0xBF), 0)) << column << row;
}

TEST_F(GridDrawingTest, SelectedDateIsTheCalendarsAfterTheCellsAreDrawn) {
  agenda_.AddTask(Task(EncodeDate(2010, 2, 3), 0, QStringLiteral("Tâche"), 1));
  Show(EncodeDate(2010, 2, 10));
  // selected_ and the calendar are set to different days. After painting, selected_ holds the
  // calendar's date.
  selected_ = EncodeDate(2010, 2, 20);
  calendar_.setSelectedDate(QDate(2010, 2, 12));
  Picture();
  EXPECT_EQ(selected_, EncodeDate(2010, 2, 12));
}

// The cell at (3, 4) is Thursday 18 February. A click emits daySelected with the encoded date as a
// double and leaves the cells as they were. A click on an empty cell emits nothing. A double-click
// asks to add a task. A left press on the weekday row or on row 0 asks to move the window, and a
// right press does not.
TEST_F(PlanningGridTest, ClicksSelectDoubleClicksAddAndTopRowsMove) {
  Show(EncodeDate(2010, 2, 10));
  QSignalSpy selected(&grid_, &TPlanningGrid::daySelected);
  QSignalSpy add(&grid_, &TPlanningGrid::addTaskRequested);
  QSignalSpy move(&grid_, &TPlanningGrid::moveRequested);
  QTest::mouseClick(&grid_, Qt::LeftButton, {}, grid_.CellRect(3, 4).center());
  ASSERT_EQ(selected.count(), 1);
  EXPECT_EQ(selected.at(0).at(0).toDouble(), EncodeDate(2010, 2, 18));
  EXPECT_EQ(grid_.CellTag(3, 4), 18) << "a click does not refill";
  QTest::mouseClick(&grid_, Qt::LeftButton, {}, grid_.CellRect(6, 6).center());
  EXPECT_EQ(selected.count(), 1) << "a cell without a day selects nothing";
  QTest::mouseDClick(&grid_, Qt::LeftButton, {}, grid_.CellRect(3, 4).center());
  EXPECT_EQ(add.count(), 1);
  QTest::mousePress(&grid_, Qt::LeftButton, {}, grid_.CellRect(2, 1).center());
  QTest::mousePress(&grid_, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(move.count(), 2);
  QTest::mousePress(&grid_, Qt::RightButton, {}, grid_.CellRect(2, 1).center());
  EXPECT_EQ(move.count(), 2);
}

}  // namespace
}  // namespace ombrel::mainwindow
