/*
 * Tests the postpone dialog and AskPostponeDate. SetUp installs three list colours and a Sunday
 * week start, so the calendar's look can be checked by counting pixels of each colour in a grab of
 * it. WhenOpen queues a zero-delay timer that acts on the dialog once its modal loop runs.
 * AskPostponeDate places the dialog at the given point and returns the chosen day as a DateValue
 * on Valider, or nullopt on Annuler.
 */
#include "agenda/dlg_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/colour_value.h"
#include "app/month_calendar.h"
#include "app/process_state.h"

namespace ombrel::agenda {
namespace {

const app::DateValue kDay = app::EncodeDate(2024, 1, 25);

class DlgReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CurrentSettings() = app::Settings{};
    app::CurrentSettings().listeCouleurA = 0x00800000;  // navy
    app::CurrentSettings().listeCouleurC = 0x0000C000;  // green
    app::CurrentSettings().listeCouleurD = 0x0080FFFF;  // light yellow
    app::CurrentSettings().semaineCommenceDimanche = true;
  }
  void TearDown() override { app::CurrentSettings() = app::Settings{}; }

  // Runs answer on the postpone dialog once it is open (it is modal).
  void WhenOpen(std::function<void(TFDlgReport&)> answer) {
    QTimer::singleShot(0, [answer] {
      if (auto* dialog = qobject_cast<TFDlgReport*>(QApplication::activeModalWidget())) answer(*dialog);
    });
  }
};

// Counts pixels exactly equal to the colour, so blended edge pixels do not count.
int PixelsOf(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += QColor(image.pixel(x, y)) == colour ? 1 : 0;
  return count;
}

TEST_F(DlgReportTest, CalendarFillsTheDialogInTheLeftPanelsColoursAndWeekStart) {
  TFDlgReport dialog;
  dialog.setDate(kDay);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.windowTitle(), "Reporter au ");
  // With CustomizeWindowHint set and no close button, only the dialog's own buttons can close it.
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::CustomizeWindowHint));
  app::TMonthCalendar* calendar = dialog.mcReport();
  // The calendar fills the dialog's width and more than half its height, above the buttons.
  EXPECT_GT(calendar->width(), dialog.width() - 10);
  EXPECT_GT(calendar->height(), dialog.height() / 2);
  EXPECT_LT(calendar->geometry().bottom(), dialog.btnValider()->y());
  EXPECT_EQ(dialog.btnAnnuler()->text(), "Annuler");
  EXPECT_EQ(dialog.btnValider()->text(), "Valider");

  EXPECT_EQ(calendar->selectedDate(), QDate(2024, 1, 25));
  EXPECT_EQ(calendar->maximumDate(), QDate(2030, 12, 31));
  EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);
  // grab() renders the calendar as drawn, so the counts reflect the colours actually painted.
  const QImage picture = calendar->grab().toImage();
  const int area = picture.width() * picture.height();
  // Background colour D must cover more than a third of the calendar's area.
  EXPECT_GT(PixelsOf(picture, app::ToQColor(0x0080FFFF)), area / 3) << "background D";
  EXPECT_GT(PixelsOf(picture, app::ToQColor(0x00800000)), area / 20) << "title background and day texts A";
  EXPECT_GT(PixelsOf(picture, app::ToQColor(0x0000C000)), 10) << "the neighbouring months' days C";
}

TEST_F(DlgReportTest, OnlyItsButtonsCloseItAndValiderGivesTheCalendarsDay) {
  QWidget parent;
  bool stayedOpen = false;
  WhenOpen([&stayedOpen](TFDlgReport& dialog) {
    // Escape, Return, Enter and close() are all ignored, so the dialog is still visible when
    // stayedOpen is read.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(&dialog, key);
    dialog.close();
    stayedOpen = dialog.isVisible();
    dialog.mcReport()->setSelectedDate(QDate(2024, 3, 8));
    dialog.btnValider()->click();
  });
  EXPECT_EQ(AskPostponeDate(&parent, QPoint(230, 280), kDay), app::EncodeDate(2024, 3, 8));
  EXPECT_TRUE(stayedOpen);

  QPoint place;
  WhenOpen([&place](TFDlgReport& dialog) {
    place = dialog.pos();
    dialog.mcReport()->setSelectedDate(QDate(2024, 3, 9));
    dialog.btnAnnuler()->click();
  });
  EXPECT_EQ(AskPostponeDate(&parent, QPoint(230, 280), kDay), std::nullopt);
  // The dialog is placed at the point passed to AskPostponeDate.
  EXPECT_EQ(place, QPoint(230, 280));
}

}  // namespace
}  // namespace ombrel::agenda
