/*
 * Drives a TDayPanel bound to an in-memory agenda and checks what Refresh(day) puts on screen: the
 * header labels and their holiday colouring, the task list's cell texts, tags, row heights and
 * bullet pictures, the moon-phase mark, and how mouse releases on the list's holder reach the
 * list. The fixture sets two colours through ApplyTheme and shows the panel, so each test only
 * adds agenda records and calls Refresh. The PhaseMarkOf tests check the free phase function on
 * its own, over eclipse days and over every day of one year.
 */
#include "mainwindow/day_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "agenda/memory_agenda.h"
#include "app/colour_value.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "mainwindow/moon_picture.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/task_list.h"

namespace ombrel::mainwindow {
namespace {

using app::EncodeDate;

class DayPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The holiday setting 0x000000FF is expected on the labels as holiday_, with red 0xFF, so the
    // settings keep red in the low byte; 0x00FF8000 likewise reads as normal_, green 0x80 and blue
    // 0xFF.
    settings_.listeCouleurFerie = 0x000000FF;
    settings_.listeCouleurA = 0x00FF8000;
    panel_.resize(220, 500);
    // Label colours come from settings_, so the theme is applied before any test compares them;
    // show() is needed because isVisible() on the task list is false while its window is hidden.
    panel_.ApplyTheme(settings_);
    panel_.show();
  }

  // Every task added here has legend colour 2; the returned id is what the list keeps as the tag
  // of column 0.
  int AddTask(app::DateValue day, double heure, const QString& texte, int alarme = -1, int termine = 0) {
    return agenda_.AddTask({0, day, heure, texte, app::kLegendColours[2], alarme, termine, 0});
  }
  QColor TextColour(QWidget* label) const { return label->palette().color(QPalette::WindowText); }

  app::Settings settings_;
  agenda::MemoryAgenda agenda_;
  // Declared after agenda_ because members are built in declaration order and the panel is bound
  // to the agenda.
  TDayPanel panel_{agenda_};
  const QColor holiday_{0xFF, 0, 0};
  const QColor normal_{0, 0x80, 0xFF};
};

TEST_F(DayPanelTest, HeaderOfADayWithoutRecordAndOfASunday) {
  // A Friday that opens the year: it lies in week 53, as ISO week numbering gives, and is day 1 of
  // the year.
  panel_.Refresh(EncodeDate(2010, 1, 1));
  EXPECT_EQ(panel_.labelJourDate()->text(), "1");
  EXPECT_EQ(panel_.labelJourNom()->text(), "Vendredi 1");
  EXPECT_EQ(panel_.labelJourMois()->text(), "Janvier 2010");
  EXPECT_EQ(panel_.labelJourSemNo()->text(), "  S 53");
  EXPECT_EQ(panel_.labelJourNumero()->text(), "  J 1");
  // With no day record the ephemeris label is empty.
  EXPECT_EQ(panel_.labelJourEphem()->text(), "");
  EXPECT_EQ(TextColour(panel_.labelJourDate()), normal_);

  panel_.Refresh(EncodeDate(2010, 1, 3));  // a Sunday without a day record
  for (QWidget* label : std::initializer_list<QWidget*>{panel_.labelJourDate(), panel_.labelJourNom(),
                                                        panel_.labelJourMois(), panel_.labelJourEphem()})
    EXPECT_EQ(TextColour(label), holiday_) << label->objectName().toStdString();
  // On a Sunday the date, name, month and ephemeris labels turn to the holiday colour, but the
  // week number keeps the normal one.
  EXPECT_EQ(TextColour(panel_.labelJourSemNo()), normal_);
}

TEST_F(DayPanelTest, DayRecordGivesTheTitleAndTheHolidayColour) {
  const struct {
    int ferie;
    bool holiday;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    agenda_.SetDay(EncodeDate(2010, 5, 12), {QStringLiteral("Saint Achille"), c.ferie});
    panel_.Refresh(EncodeDate(2010, 5, 12));
    EXPECT_EQ(panel_.labelJourEphem()->text(), "Saint Achille");
    EXPECT_EQ(TextColour(panel_.labelJourMois()), c.holiday ? holiday_ : normal_) << c.ferie;
  }
  agenda_.SetDay(EncodeDate(2010, 5, 16), {QStringLiteral("Dimanche"), 0});
  panel_.Refresh(EncodeDate(2010, 5, 16));
  // The record here has ferie 0, yet the name still takes the holiday colour, so Sunday colouring
  // does not depend on the record.
  EXPECT_EQ(TextColour(panel_.labelJourNom()), holiday_) << "a Sunday with its record";
}

TEST_F(DayPanelTest, TaskListLinesTagsAndTheTrayCount) {
  const app::DateValue day = EncodeDate(2010, 3, 4);
  panel_.Refresh(day);
  // With no task the list widget is hidden and the count uses the no-task wording.
  EXPECT_FALSE(panel_.sgJour()->isVisible());
  EXPECT_EQ(panel_.TaskCountText(), "(aucune tâche)");

  const int midnight = AddTask(day, 0, QStringLiteral("Minuit"), 0);
  // A task with empty text is neither listed nor counted: the count after this refresh is the
  // singular "1 tâche".
  AddTask(day, 0.25, QString());  // a blank task
  panel_.Refresh(day);
  EXPECT_TRUE(panel_.sgJour()->isVisible());
  EXPECT_EQ(panel_.TaskCountText(), "1 tâche");
  AddTask(day, 0.5, QStringLiteral("Réunion"), 0, 1);
  // Hours are fractions of a day: 0.5 shows as 12:00 and 14.5 / 24 as 14:30; a CR LF inside the
  // text is kept as it is.
  const int plain = AddTask(day, 14.5 / 24, QStringLiteral("Sans alarme\r\nsuite"));
  panel_.Refresh(day);
  TTaskList* list = panel_.sgJour();
  // Three rows from four tasks, since the blank task is dropped.
  ASSERT_EQ(list->rowCount(), 3);
  EXPECT_EQ(panel_.TaskCountText(), "3 tâches");
  // CellText and Tag take the column first and the row second: column 2 holds the text of the task
  // in each row.
  EXPECT_EQ(list->CellText(2, 0), "Minuit") << "a task at 00:00 shows no time";
  EXPECT_EQ(list->CellText(2, 1), "<FONT color=\"#FF0000\">12:00</FONT>  Réunion");
  EXPECT_EQ(list->CellText(2, 2), "14:30  Sans alarme\r\nsuite");
  // Column 0's tag is the id AddTask returned, column 1's the task colour, and column 2's the done
  // flag (1 for the row of the task added with termine 1, 0 for the first row).
  EXPECT_EQ(list->Tag(0, 0), midnight);
  EXPECT_EQ(list->Tag(0, 2), plain);
  EXPECT_EQ(static_cast<app::ColourValue>(list->Tag(1, 1)), app::kLegendColours[2]);
  EXPECT_EQ(list->Tag(2, 1), 1);
  EXPECT_EQ(list->Tag(2, 0), 0);
}

TEST_F(DayPanelTest, RowsFitTheirText) {
  const app::DateValue day = EncodeDate(2010, 3, 4);
  AddTask(day, 0, QStringLiteral("Court"));
  AddTask(day, 0.5,
          QStringLiteral("Un texte assez long pour passer à la ligne plusieurs fois dans la liste du jour"));
  panel_.Refresh(day);
  // qWait lets queued events run, so the row heights are read after any fitting that happens once
  // Refresh returns.
  QTest::qWait(10);
  EXPECT_EQ(panel_.sgJour()->rowHeight(0), TTaskList::kDefaultRowHeight);
  // One short line keeps the default height; the long text wraps over several lines and needs more
  // than two default rows.
  EXPECT_GT(panel_.sgJour()->rowHeight(1), 2 * TTaskList::kDefaultRowHeight);
}

TEST_F(DayPanelTest, BulletsCarryTheCheckMarkOfDoneTasks) {
  const app::DateValue day = EncodeDate(2010, 3, 4);
  // Colour values use the same low-red layout as the settings: black, then blue, then red.
  agenda_.AddTask({0, day, 0.1, QStringLiteral("noire faite"), 0x00000000, -1, 1, 0});
  agenda_.AddTask({0, day, 0.2, QStringLiteral("bleue faite"), 0x00FF0000, -1, 1, 0});
  agenda_.AddTask({0, day, 0.3, QStringLiteral("rouge à faire"), 0x000000FF, -1, 0, 0});
  panel_.Refresh(day);
  TTaskList* list = panel_.sgJour();
  // The viewport is grabbed once; count() tests a 12 by 12 square set 4 pixels into the column 1
  // cell of a row.
  const QImage image = list->viewport()->grab().toImage();
  const auto count = [&](int row, auto test) {
    const QRect cell = list->visualRect(list->model()->index(row, 1));
    int n = 0;
    for (int y = cell.top() + 4; y < cell.top() + 16; ++y)
      for (int x = cell.left() + 4; x < cell.left() + 16; ++x) n += test(QColor(image.pixel(x, y))) ? 1 : 0;
    return n;
  };
  const auto light = [](QColor c) { return c.red() > 0xD0 && c.green() > 0xD0 && c.blue() > 0xD0; };
  const auto dark = [](QColor c) { return c.red() < 0x40 && c.green() < 0x40 && c.blue() < 0x40; };
  // A done task gets a light mark on a black bullet and a dark mark on any other colour.
  EXPECT_GT(count(0, light), 5) << "ImgCheckB on a black bullet";
  EXPECT_GT(count(1, dark), 5) << "ImgCheckN on another colour";
  EXPECT_EQ(count(2, dark), 0) << "no mark on a task not done";
  // Neither light nor dark pixels show on the red bullet of the task not done.
  EXPECT_EQ(count(2, light), 0) << "the white of the mark is transparent";
}

TEST_F(DayPanelTest, FullMoonDayShowsItsMarkAndTheNextDayNothing) {
  // The total lunar eclipse of 27 July 2018 (greatest at 20:22 UT, 22:22 in Paris).
  panel_.Refresh(EncodeDate(2018, 7, 27));
  EXPECT_EQ(panel_.labelJourLune()->text(), "PL");
  EXPECT_EQ(panel_.labelJourLune()->toolTip(), "Pleine lune");
  EXPECT_EQ(panel_.moonJour()->toolTip(), "Pleine lune");
  // At full moon the picture shows about half a lunation of age, within 0.03.
  EXPECT_NEAR(panel_.moonJour()->ageFraction(), 0.5, 0.03);
  panel_.Refresh(EncodeDate(2018, 7, 28));
  // The mark and both tooltips are set on the phase's own day only; the next day clears them.
  EXPECT_EQ(panel_.labelJourLune()->text(), "");
  EXPECT_EQ(panel_.moonJour()->toolTip(), "");
}

TEST(PhaseMarkTest, EclipseDaysCarryTheirPhaseInParis) {
  // Dates of solar (new moon) and total lunar (full moon) eclipses, from the
  // NASA eclipse catalogues (F. Espenak); each greatest eclipse lies more than
  // an hour and a half from midnight in Paris time.
  const struct {
    int year, month, day;
    const char* mark;
  } cases[] = {
      {1999, 8, 11, "NL"}, {2015, 3, 20, "NL"}, {2017, 8, 21, "NL"}, {2024, 4, 8, "NL"},  {2000, 1, 21, "PL"},
      {2011, 6, 15, "PL"}, {2018, 7, 27, "PL"}, {2019, 1, 21, "PL"}, {2022, 11, 8, "PL"}, {2025, 3, 14, "PL"},
  };
  for (const auto& c : cases) {
    const app::DateValue day = EncodeDate(c.year, c.month, c.day);
    // DateValue counts days, so day - 1 and day + 1 are the neighbouring days, and neither may
    // carry the mark.
    EXPECT_EQ(PhaseMarkOf(day).mark, c.mark) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(PhaseMarkOf(day - 1).mark, "") << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(PhaseMarkOf(day + 1).mark, "") << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(PhaseMarkTest, EachLunationMarksEachPhaseOnOneDay) {
  int counts[4] = {0, 0, 0, 0};
  const QStringList marks{"NL", "PQ", "PL", "DQ"};
  for (app::DateValue day = EncodeDate(2020, 1, 1); day < EncodeDate(2021, 1, 1); ++day) {
    // indexOf gives -1 for the empty mark of a day between phases, and those days are skipped.
    const int index = static_cast<int>(marks.indexOf(PhaseMarkOf(day).mark));
    if (index >= 0) ++counts[index];
  }
  // 2020 had 13 full moons (two in October) and 12 or 13 of each other phase.
  EXPECT_EQ(counts[2], 13);
  // A year holds 12 or 13 lunations, so each phase is expected on one day per lunation.
  for (int count : counts) EXPECT_TRUE(count == 12 || count == 13);
}

// What the screen shows (the window's backing store), not a fresh rendering:
// the list hidden for an empty day must not leave the last day's tasks
// behind.
TEST_F(DayPanelTest, EmptyDayAfterADayWithTasksShowsNoTask) {
  const app::DateValue day = EncodeDate(2010, 3, 4);
  // Three tasks whose colour 0x000000FF is drawn as pure red bullets.
  for (int n = 0; n < 3; ++n) agenda_.AddTask({0, day, 0.3 + n * 0.1, QStringLiteral("Tâche"), 0x000000FF, -1, 0, 0});
  // grabWindow reads what the window shows, so the test waits until it is exposed before any
  // capture.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel_));
  panel_.Refresh(day);
  QTest::qWait(20);
  const auto redPixels = [this] {
    const QImage shown = panel_.screen()->grabWindow(panel_.winId()).toImage();
    // The holder's rectangle is mapped into panel coordinates, because the grab covers the whole
    // panel.
    const QRect list(panel_.panListe()->mapTo(&panel_, QPoint(0, 0)), panel_.panListe()->size());
    int count = 0;
    for (int y = list.top(); y <= list.bottom(); ++y)
      for (int x = list.left(); x <= list.right(); ++x) count += QColor(shown.pixel(x, y)) == Qt::red ? 1 : 0;
    return count;
  };
  // Checks that the capture does see the bullets, so that a count of zero later means they are
  // gone.
  ASSERT_GT(redPixels(), 50) << "the bullets are shown";
  panel_.Refresh(day + 1);
  QTest::qWait(20);
  EXPECT_EQ(redPixels(), 0);
}

TEST_F(DayPanelTest, OtherButtonsReleasedOnTheListPanelGoToTheList) {
  // With no task the list is hidden, but releases on its holder are still passed on.
  panel_.Refresh(EncodeDate(2010, 3, 4));  // no task: the list is hidden
  QSignalSpy up(panel_.sgJour(), &TTaskList::mouseUp);
  QWidget* holder = panel_.panListe();
  const int top = panel_.sgJour()->y();
  // Released 50 pixels below the list's top, 30 from the holder's left.
  QTest::mouseRelease(holder, Qt::RightButton, {}, QPoint(30, top + 50));
  ASSERT_EQ(up.count(), 1);
  // The mouseUp point arrives in list coordinates: the holder point (30, top + 50) is expected as
  // (26, 46).
  EXPECT_EQ(up.at(0).at(1).toPoint(), QPoint(26, 50 - 4));
  QTest::mouseRelease(holder, Qt::LeftButton, {}, QPoint(30, top + 50));
  QTest::mouseRelease(holder, Qt::RightButton, {}, QPoint(30, top - 1));
  // A left-button release, and a release one pixel above the list's top, do not reach the list:
  // the count stays 1.
  EXPECT_EQ(up.count(), 1);
}

}  // namespace
}  // namespace ombrel::mainwindow
