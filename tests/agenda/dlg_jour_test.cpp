/*
 * Checks TFDlgJour, the Définition dialog that edits one day or a run of days. The setters fill it
 * before it is shown, and lastDay, marks and title read the values back after it closes. Marks are
 * bits: 1 checks Férié and 2 checks Vacances. The end date can move only between the last day
 * handed in and 31 December of its year, and the holiday box and title are enabled only while the
 * run is one day long.
 */
#include "agenda/dlg_jour.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace ombrel::agenda {
namespace {

QDate Date(int year, int month, int day) {
  return QDate(year, month, day);
}

class DlgJourTest : public ::testing::Test {
 protected:
  // Opens the dialog as the year grid does.
  void Open(QDate first, QDate last, int marks, const QString& title) {
    dlg_.setFirstDay(app::DateValueOf(first));
    dlg_.setLastDay(app::DateValueOf(last));
    dlg_.setMarks(marks);
    dlg_.setTitle(title);
    dlg_.show();
  }

  TFDlgJour dlg_;
};

TEST_F(DlgJourTest, ShowsTheDaysHandedInWithinTheirLimits) {
  EXPECT_EQ(dlg_.windowTitle(), "Définition");
  EXPECT_EQ(dlg_.size(), QSize(252, 194));
  EXPECT_TRUE(dlg_.edTitre()->font().bold());
  Open(Date(2012, 7, 2), Date(2012, 7, 5), 2, "Vacances d'été");
  EXPECT_EQ(dlg_.dtpDu()->date(), Date(2012, 7, 2));
  EXPECT_FALSE(dlg_.dtpDu()->isEnabled());
  EXPECT_EQ(dlg_.dtpDu()->text(), "lundi 2 juillet 2012");
  EXPECT_EQ(dlg_.dtpAu()->date(), Date(2012, 7, 5));
  EXPECT_EQ(dlg_.dtpAu()->minimumDate(), Date(2012, 7, 5)) << "not before the last day handed in";
  EXPECT_EQ(dlg_.dtpAu()->maximumDate(), Date(2012, 12, 31));
  EXPECT_TRUE(dlg_.ckVacances()->isChecked());
  EXPECT_FALSE(dlg_.ckFerie()->isChecked());
  EXPECT_EQ(dlg_.edTitre()->text(), "Vacances d'été");
  EXPECT_TRUE(dlg_.ckFerie()->isEnabled()) << "offered at each opening, even for a run";
  EXPECT_TRUE(dlg_.edTitre()->isEnabled());
  dlg_.reject();

  // The limits of the previous opening are gone.
  Open(Date(2012, 3, 1), Date(2012, 3, 1), 3, "");
  EXPECT_EQ(dlg_.dtpAu()->date(), Date(2012, 3, 1));
  EXPECT_EQ(dlg_.dtpAu()->minimumDate(), Date(2012, 3, 1));
  EXPECT_TRUE(dlg_.ckVacances()->isChecked());
  EXPECT_TRUE(dlg_.ckFerie()->isChecked());
}

TEST_F(DlgJourTest, HolidayAndTitleOnlyForOneDay) {
  Open(Date(2012, 7, 2), Date(2012, 7, 2), 1, "Un");
  // Stretching the run to 9 July disables the holiday box and the title, and shrinking it back to
  // one day enables them again.
  dlg_.dtpAu()->setDate(Date(2012, 7, 9));
  EXPECT_FALSE(dlg_.ckFerie()->isEnabled());
  EXPECT_FALSE(dlg_.edTitre()->isEnabled());
  dlg_.dtpAu()->setDate(Date(2012, 7, 2));
  EXPECT_TRUE(dlg_.ckFerie()->isEnabled());
  EXPECT_TRUE(dlg_.edTitre()->isEnabled());
  // Dates outside the limits are clamped to the nearest limit, not refused.
  dlg_.dtpAu()->setDate(Date(2012, 6, 1));
  EXPECT_EQ(dlg_.dtpAu()->date(), Date(2012, 7, 2)) << "no earlier than the last day handed in";
  dlg_.dtpAu()->setDate(Date(2013, 1, 3));
  EXPECT_EQ(dlg_.dtpAu()->date(), Date(2012, 12, 31)) << "no later than the year's end";
}

TEST_F(DlgJourTest, ValiderGivesTheUsersValuesAndCancelKeepsThem) {
  Open(Date(2012, 7, 2), Date(2012, 7, 2), 1, "Un");
  // Clicking Vacances on marks 1 adds bit 2 and gives 3.
  QTest::mouseClick(dlg_.ckVacances(), Qt::LeftButton);
  dlg_.edTitre()->selectAll();
  QTest::keyClicks(dlg_.edTitre(), "Deux");
  dlg_.dtpAu()->setDate(Date(2012, 7, 20));
  QTest::mouseClick(dlg_.btnValider(), Qt::LeftButton);
  EXPECT_EQ(dlg_.result(), QDialog::Accepted);
  EXPECT_EQ(dlg_.lastDay(), app::EncodeDate(2012, 7, 20));
  EXPECT_EQ(dlg_.marks(), 3);
  EXPECT_EQ(dlg_.title(), "Deux");

  // Each key is tried after a fresh Open. Return accepts the edits, while after Escape, marks and
  // title read back the values handed in, 0 and "Trois".
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
    Open(Date(2012, 7, 2), Date(2012, 7, 2), 0, "Trois");
    QTest::mouseClick(dlg_.ckFerie(), Qt::LeftButton);
    dlg_.edTitre()->setText("Quatre");
    QTest::keyClick(dlg_.edTitre(), key);
    EXPECT_FALSE(dlg_.isVisible());
    const bool ok = key == Qt::Key_Return;
    EXPECT_EQ(dlg_.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(dlg_.marks(), ok ? 1 : 0);
    EXPECT_EQ(dlg_.title(), ok ? "Quatre" : "Trois");
    EXPECT_EQ(dlg_.lastDay(), app::EncodeDate(2012, 7, 2));
  }
}

}  // namespace
}  // namespace ombrel::agenda
