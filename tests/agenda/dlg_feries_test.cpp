/*
 * Exercises TFDlgFeries, the year grid of holidays and vacation days, over a CursorAgenda whose
 * JOUR rows are imported from kDates for 2012 and 2013. The grid has one column per month after
 * the day-number column and one row per day after the header row. Each cell holds a bold prefix
 * with the day number and weekday letter, followed by the title. Its tag holds the marks: 1 for a
 * holiday, 2 for vacation, 3 for both. Edits go through the modal Définition dialog TFDlgJour,
 * answered from a zero-delay timer set before the action that opens it, and results are checked
 * against a copy of the table on disk.
 */
#include "agenda/dlg_feries.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "agenda/cursor_agenda.h"
#include "agenda/dlg_jour.h"
#include "agenda/memory_agenda.h"
#include "agenda/year_grid.h"
#include "agenda_fixture.h"
#include "app/clock.h"
#include "app/process_state.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"

namespace ombrel::agenda {
namespace {

const QByteArray kDates =
    "Date;Type;Titre\r\n"
    "2012-01-01;F;Jour de l'an\r\n"
    "2012-01-02;;Basile\r\n"
    "2012-01-03;F;Geneviève\r\n"
    "2012-01-04;V;Odilon\r\n"
    "2012-01-05;FV;Edouard\r\n"
    "2012-01-07;;Raymond\r\n"
    "2012-05-01;F;Fête du travail\r\n"
    "2012-06-24;;Saint Jean-Baptiste de la Salle\r\n"
    "2013-01-01;F;Jour de l'an 2013\r\n";

class DlgFeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app::CurrentSettings() = app::Settings{};
    app::SetDataFolder(fixture.Folder());
    // Pins the current date at 5 March 2012, which picks the year shown. TearDown clears the
    // source so later code sees the real clock.
    app::Clock::SetSource([] { return QDateTime(QDate(2012, 3, 5), QTime(10, 0)); });
    fixture.WriteFile("DATES.TXT", kDates);
    ASSERT_TRUE(store.ImportDays(app::EncodeDate(2012, 1, 1), app::EncodeDate(2013, 12, 31)));
    dlg.show();
  }
  void TearDown() override { app::Clock::SetSource({}); }

  // "YYYY-MM-DD|ferie|titre" of every JOUR row of a copy of Jours.edb.
  QStringList RowsOnDisk() {
    QStringList rows;
    // Reads a copy of the stored table, so the check sees what was written to disk.
    fixture.ReadCopy("JOUR", [&](engine::TVelaTable& jour) {
      jour.SetIndexName("ind_quand");
      for (jour.First(); !jour.Eof(); jour.Next()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(app::QDateOf(jour.FieldByName("quand").AsDateTime()).toString(Qt::ISODate))
                    .arg(jour.FieldByName("ferie").AsInteger())
                    .arg(FromStoredText(jour.FieldByName("titre").AsString()));
      }
    });
    return rows;
  }
  // Runs answer on "Définition" once it is open (it is modal), then reports
  // whether it was open at all.
  void WhenDefinitionOpens(std::function<void(TFDlgJour&)> answer) {
    definitionOpened = false;
    // When the dialog opens, the timer fires inside TFDlgJour's modal loop. When nothing opens, it
    // fires later from the caller's event processing, finds the dialog hidden and leaves
    // definitionOpened false. That is why such tests call processEvents before checking.
    QTimer::singleShot(0, &dlg, [this, answer] {
      if (!dlg.dlgJour()->isVisible()) return;
      definitionOpened = true;
      answer(*dlg.dlgJour());
    });
  }
  void ClickCell(int column, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, grid()->CellRect(column, row).center());
  }
  // As a user's double click comes: a click, then the double click.
  void DoubleClickCell(int column, int row) {
    // The single click first makes the cell current, as a real double click would.
    ClickCell(column, row);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       grid()->CellRect(column, row).center());
  }
  TYearGrid* grid() { return dlg.SG(); }

  ombrel::test::MessageLog messages;
  test::AgendaFixture fixture;
  CursorAgenda store{fixture.database};
  TFDlgFeries dlg{store};
  bool definitionOpened = false;
};

TEST_F(DlgFeriesTest, ShowsTheCurrentYearMonthByMonth) {
  EXPECT_EQ(dlg.windowTitle(), "Vacances & Jours fériés");
  EXPECT_EQ(dlg.size(), QSize(650, 500));
  EXPECT_TRUE(dlg.btnFermer()->font().bold());
  EXPECT_EQ(dlg.seAnnee()->minimum(), 2003);
  EXPECT_EQ(dlg.seAnnee()->maximum(), 2030);
  EXPECT_EQ(dlg.year(), 2012);
  dlg.resize(700, 420);
  QApplication::processEvents();
  // The grid leaves 100 pixels of the dialog's height to the rest of the layout.
  EXPECT_EQ(grid()->height(), 420 - 100);

  EXPECT_EQ(grid()->Cell(1, 0), "JANVIER 2012");
  EXPECT_EQ(grid()->Cell(2, 0), "FÉVRIER 2012");
  // Column 0 carries the day numbers and row 0 the month names, so a day sits at column month, row
  // day.
  EXPECT_EQ(grid()->Cell(0, 1), "1 ");
  EXPECT_EQ(grid()->Cell(0, 31), "31 ");
  EXPECT_EQ(grid()->horizontalHeader()->height(), 24);
  EXPECT_EQ(grid()->verticalHeader()->width(), 30);
  EXPECT_EQ(grid()->columnWidth(0), 150);
  EXPECT_EQ(grid()->rowHeight(0), 18);

  // Tag follows the row's marks: "F" gives 1, "V" 2, "FV" 3, and a day with no mark or no row
  // gives 0. 6 January has no row, and 30 February does not exist.
  const struct {
    int column, row;
    const char* text;
    int tag;
  } cells[] = {
      {1, 1, "<B> 1 D</B><INDENT x=\"32\">Jour de l'an", 1},  // a Sunday
      {1, 5, "<B> 5 J</B><INDENT x=\"32\">Edouard", 3},
      {1, 4, "<B> 4 M</B><INDENT x=\"32\">Odilon", 2},
      {5, 1, "<B> 1 M</B><INDENT x=\"32\">Fête du travail", 1},
      {6, 24, "<B>24 D</B><INDENT x=\"32\">Saint Jean-Baptiste de la Salle", 0},
      {1, 6, "", 0},   // no row
      {2, 30, "", 0},  // no such day
  };
  for (const auto& cell : cells) {
    EXPECT_EQ(grid()->Cell(cell.column, cell.row), QString::fromUtf8(cell.text))
        << cell.column << "/" << cell.row;
    EXPECT_EQ(grid()->Tag(cell.column, cell.row), cell.tag) << cell.column << "/" << cell.row;
  }
  // The prefix counts 26 characters: 3 for "<B>", 4 for " 1 D", 4 for "</B>" and 15 for the INDENT
  // tag. Every title begins at kPrefixLength whatever its length.
  EXPECT_EQ(grid()->Cell(1, 1).indexOf("Jour"), TFDlgFeries::kPrefixLength);
  EXPECT_EQ(grid()->Cell(6, 24).indexOf("Saint"), TFDlgFeries::kPrefixLength);

  // Changing the year refills the grid, and 5 January 2013 has no row, so its cell is empty.
  dlg.seAnnee()->setValue(2013);
  EXPECT_EQ(grid()->Cell(1, 0), "JANVIER 2013");
  EXPECT_EQ(grid()->Cell(1, 1), "<B> 1 M</B><INDENT x=\"32\">Jour de l'an 2013");
  EXPECT_EQ(grid()->Cell(1, 5), "");
}

// A run from the 2nd to the 5th of January, stretched by the user to the
// 7th (the 6th has no row): the first day takes the boxes and the title,
// the later days only follow "Vacances".
TEST_F(DlgFeriesTest, EditingARunSetsTheFirstDayAndTheVacationOfTheOthers) {
  // The first case sets both boxes and the second clears both, and the later days keep their old
  // titles either way.
  const struct {
    bool vacances, ferie;
    QStringList january;
  } cases[] = {
      {true,
       true,
       {"2012-01-02|3|Nouveau", "2012-01-03|3|Geneviève", "2012-01-04|2|Odilon", "2012-01-05|3|Edouard",
        "2012-01-07|2|Raymond"}},
      {false,
       false,
       {"2012-01-02|0|Nouveau", "2012-01-03|1|Geneviève", "2012-01-04|0|Odilon", "2012-01-05|1|Edouard",
        "2012-01-07|0|Raymond"}},
  };
  for (const auto& c : cases) {
    // Each case starts again from the file's values, so the second does not see the first's edits.
    ASSERT_TRUE(store.ImportDays(app::EncodeDate(2012, 1, 1), app::EncodeDate(2012, 12, 31)));
    dlg.Fill();
    ClickCell(1, 2);
    // Click then shift-click selects the 2nd to the 5th. This leaves the 5th, Edouard with "FV",
    // as the current cell, whose title and marks Définition offers.
    ClickCell(1, 5, Qt::ShiftModifier);
    WhenDefinitionOpens([&](TFDlgJour& jour) {
      // The current cell's title and marks are offered.
      EXPECT_EQ(jour.edTitre()->text(), "Edouard");
      EXPECT_TRUE(jour.ckVacances()->isChecked());
      EXPECT_TRUE(jour.ckFerie()->isChecked());
      EXPECT_EQ(jour.dtpDu()->date(), QDate(2012, 1, 2));
      EXPECT_EQ(jour.dtpAu()->date(), QDate(2012, 1, 5));
      jour.edTitre()->setText("Nouveau");
      jour.ckVacances()->setChecked(c.vacances);
      jour.ckFerie()->setChecked(c.ferie);
      jour.dtpAu()->setDate(QDate(2012, 1, 7));
      QTest::mouseClick(jour.btnValider(), Qt::LeftButton);
    });
    QTest::mouseClick(dlg.btnEditer(), Qt::LeftButton);
    EXPECT_TRUE(definitionOpened);

    const QStringList rows = RowsOnDisk();
    // Only the vacation bit of the later days follows the box. 3 January keeps its holiday bit and
    // gives 3 or 1, while 4 January gives 2 or 0. The first row is skipped because 1 January lies
    // outside the run.
    EXPECT_EQ(rows.mid(1, 5), c.january) << c.vacances;
    EXPECT_EQ(rows.size(), 9) << "no row made for the 6th";
    EXPECT_EQ(grid()->Cell(1, 2), "<B> 2 L</B><INDENT x=\"32\">Nouveau");
    EXPECT_EQ(grid()->Cell(1, 6), "");
    for (int day : {2, 3, 4, 5, 7}) {
      // Maps day 7 to the fifth expected row and days 2 to 5 to the first four, then compares the
      // grid tag with that row's marks.
      EXPECT_EQ(grid()->Tag(1, day), c.january[day == 7 ? 4 : day - 2].section(u'|', 1, 1).toInt()) << day;
    }
  }
}

TEST_F(DlgFeriesTest, DoubleClickEditsOneDayWithItsTitleCutToTwenty) {
  dlg.seAnnee()->setValue(2012);
  // Scrolls so the cell double-clicked below is on screen, since the clicks are sent in viewport
  // coordinates.
  grid()->scrollToItem(grid()->item(23, 5));
  WhenDefinitionOpens([](TFDlgJour& jour) {
    EXPECT_EQ(jour.edTitre()->text(), "Saint Jean-Baptiste ") << "characters 27 to 46 of the cell";
    EXPECT_EQ(jour.dtpAu()->date(), QDate(2012, 6, 24));
    EXPECT_FALSE(jour.ckVacances()->isChecked());
    // The day had no mark, so clicking Férié turns the marks from 0 to 1, and Return in the title
    // accepts.
    QTest::mouseClick(jour.ckFerie(), Qt::LeftButton);
    QTest::keyClick(jour.edTitre(), Qt::Key_Return);
  });
  DoubleClickCell(6, 24);
  EXPECT_TRUE(definitionOpened);
  // The cut title is stored as offered, with its trailing space.
  EXPECT_TRUE(RowsOnDisk().contains("2012-06-24|1|Saint Jean-Baptiste "));
  EXPECT_EQ(grid()->Tag(6, 24), 1);

  // An empty cell is no day to edit.
  grid()->scrollToItem(grid()->item(0, 0));
  WhenDefinitionOpens([](TFDlgJour& jour) { jour.reject(); });
  DoubleClickCell(1, 6);
  QApplication::processEvents();
  EXPECT_FALSE(definitionOpened);
}

TEST_F(DlgFeriesTest, SelectionCornerOnADayThatDoesNotExistDoesNothing) {
  const QStringList before = RowsOnDisk();
  // Each range ends on a day that does not exist, 30 February in the first and 31 February in the
  // second. Neither opens Définition or writes anything.
  for (const QRect& range : {QRect(QPoint(2, 28), QPoint(2, 30)), QRect(QPoint(1, 31), QPoint(2, 31))}) {
    grid()->Select(range);
    WhenDefinitionOpens([](TFDlgJour& jour) { jour.accept(); });
    dlg.EditSelection();
    QApplication::processEvents();
    EXPECT_FALSE(definitionOpened) << range.bottom();
  }
  EXPECT_EQ(RowsOnDisk(), before);
}

TEST_F(DlgFeriesTest, ClearingTheYearKeepsItsRows) {
  QTest::mouseClick(dlg.btnVider(), Qt::LeftButton);
  // Vider asks for confirmation through the message log and then clears only 2012. Every 2012 row
  // remains with marks 0 and no title, and the 2013 row is unchanged.
  EXPECT_EQ(messages.Lines(), QStringList{"confirmation\tVider les entêtes de jours"});
  EXPECT_EQ(RowsOnDisk(), (QStringList{"2012-01-01|0|", "2012-01-02|0|", "2012-01-03|0|", "2012-01-04|0|",
                                       "2012-01-05|0|", "2012-01-07|0|", "2012-05-01|0|", "2012-06-24|0|",
                                       "2013-01-01|1|Jour de l'an 2013"}));
  // The cell keeps its prefix because the row still exists, and only the title is gone.
  EXPECT_EQ(grid()->Cell(1, 5), "<B> 5 J</B><INDENT x=\"32\">");
  EXPECT_EQ(grid()->Tag(1, 5), 0);
}

TEST_F(DlgFeriesTest, InitialValuesOfAYearTheFileDoesNotListRemoveItsDays) {
  dlg.seAnnee()->setValue(2013);
  // The file lists only a 2012 day, so initialising the shown year 2013 removes its one row and
  // adds nothing, leaving 8 of the 9 rows.
  fixture.WriteFile("DATES.TXT", "Date;Type;Titre\r\n2012-01-01;F;Premier\r\n");
  QTest::mouseClick(dlg.btnInitialiser(), Qt::LeftButton);
  EXPECT_EQ(messages.Lines(),
            QStringList{"confirmation\tInitialiser les jours à partir du fichier DATES.TXT"});
  const QStringList rows = RowsOnDisk();
  EXPECT_EQ(rows.size(), 8);
  EXPECT_EQ(rows.first(), "2012-01-01|1|Jour de l'an") << "other years stay";
  EXPECT_EQ(grid()->Cell(1, 1), "");

  // Its days can no longer be edited.
  WhenDefinitionOpens([](TFDlgJour& jour) { jour.reject(); });
  // A day with no row opens nothing on a double click, and editing a range of such days writes
  // nothing.
  DoubleClickCell(1, 1);
  QApplication::processEvents();
  EXPECT_FALSE(definitionOpened);
  grid()->Select(QRect(QPoint(1, 1), QPoint(1, 3)));
  WhenDefinitionOpens([](TFDlgJour& jour) {
    jour.ckVacances()->setChecked(true);
    jour.accept();
  });
  dlg.EditSelection();
  EXPECT_EQ(RowsOnDisk(), rows);
}

TEST_F(DlgFeriesTest, FaultyDatesFileChangesNothing) {
  const QStringList before = RowsOnDisk();
  fixture.WriteFile("DATES.TXT", "Date;Type;Titre\r\n2012-01-01;F;Premier\r\n2012-02-30;;Faux\r\n");
  QTest::mouseClick(dlg.btnInitialiser(), Qt::LeftButton);
  const QStringList lines = messages.Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].startsWith("warning\tLa ligne 3 du fichier DATES.TXT")) << lines[1].toStdString();
  EXPECT_EQ(RowsOnDisk(), before);
  EXPECT_EQ(grid()->Cell(1, 1), "<B> 1 D</B><INDENT x=\"32\">Jour de l'an");
}

TEST_F(DlgFeriesTest, EnterClosesWithOkAndEscapeWithCancel) {
  // With the key sent to the grid, Escape rejects the dialog and Return accepts it.
  QTest::keyClick(grid(), Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  dlg.show();
  QTest::keyClick(grid(), Qt::Key_Return);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// A store whose day lookups fail.
class FailingDays : public MemoryAgenda {
 public:
  // Every day lookup throws, so Fill fails on its first day.
  std::optional<DayRecord> Day(app::DateValue) override { throw std::runtime_error("lecture impossible"); }
};

TEST(DlgFeriesFillTest, ErrorLeavesTheGridDrawnAndTheCursorNormal) {
  FailingDays store;
  TFDlgFeries dialog(store);
  // The exception leaves Fill, but grid updates and the override cursor are restored on the way
  // out.
  EXPECT_THROW(dialog.Fill(), std::runtime_error);
  EXPECT_TRUE(dialog.SG()->updatesEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(FeriesEtVacancesTest, RefreshesAfterTheDialogCloses) {
  MemoryAgenda store;
  int refreshes = 0;
  bool openWhenClosed = false;
  // The timer fires inside the dialog's modal loop, where refreshes must still be 0, and closes
  // the dialog.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TFDlgFeries*>(QApplication::activeModalWidget());
    openWhenClosed = dialog != nullptr && refreshes == 0;
    if (dialog != nullptr) dialog->btnFermer()->click();
  });
  OpenFeriesEtVacances(store, nullptr, [&] { ++refreshes; });
  EXPECT_TRUE(openWhenClosed);
  // The refresh callback runs once, after the dialog has closed.
  EXPECT_EQ(refreshes, 1);
}

}  // namespace
}  // namespace ombrel::agenda
