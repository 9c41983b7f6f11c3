/*
 * Parses a semicolon-separated dates file through DatesFile::Parse and imports it into the JOUR
 * table through DayImport. The parser tests check line ends, marks, both encodings, and the line
 * reported for each fault. The DayImportTest fixture pairs an AgendaFixture database with a
 * MessageLog and imports one calendar year at a time. It reads back every JOUR row in index order
 * as "quand|ferie|titre" text, so each test compares the whole table. An import replaces only the
 * rows of the year asked for, and a faulty or missing file leaves the table as it was and logs one
 * warning.
 */
#include <gtest/gtest.h>

#include "agenda/cursor_agenda.h"
#include "agenda/dates_file.h"
#include "agenda/day_import.h"
#include "agenda_fixture.h"
#include "support/message_log.h"

namespace ombrel::agenda {
namespace {

using Problem = DatesFile::Problem;

TEST(DatesFileTest, LinesMarksTitlesAndLineEnds) {
  const DatesFile file = DatesFile::Parse(
      "Date;Type;Titre\r\n2012-05-01;F;F\xEAte du travail;reste\r2012.05.02;FV;\n2012/05/03;V x F;Trois\r\n"
      "2012-05-04;f;Quatre\n2012-05-05\n\n");
  ASSERT_EQ(file.problem(), Problem::kNone);
  ASSERT_EQ(file.lines().size(), 5u);
  EXPECT_EQ(file.lines()[0].titre, QStringLiteral("Fête du travail"));  // Windows-1252 file
  EXPECT_EQ(file.lines()[0].ferie, 1);
  // Both "FV" and "V x F" carry the two marks and give 3, while "F" alone gives 1.
  EXPECT_EQ(file.lines()[1].ferie, 3);
  EXPECT_EQ(file.lines()[2].ferie, 3);
  EXPECT_EQ(file.lines()[3].ferie, 0);  // lower-case f is no mark
  EXPECT_EQ(file.lines()[4].titre, QString());
  EXPECT_EQ(file.lines()[2].quand, app::EncodeDate(2012, 5, 3));
  EXPECT_EQ(file.lines()[3].lineNumber, 5);
  EXPECT_EQ(DatesFile::Parse("h\n2012-05-01;;Fête\n").lines()[0].titre, QStringLiteral("Fête"));  // UTF-8
}

TEST(DatesFileTest, FaultsNameTheirLine) {
  struct Case {
    const char* content;
    Problem problem;
    int line;
  } cases[] = {
      {"", Problem::kFormat, 2},
      {"Date;Type;Titre\r\n", Problem::kFormat, 2},
      {"h\n01/05/2012;F;Fête\n", Problem::kFormat, 2},
      {"h\n2012_05_01;F;x\n", Problem::kFormat, 2},
      {"h\n2012-05-01;F;x\n2012-02-30;;y\n", Problem::kBadDate, 3},
      {"h\n2012-05-01;F;x\n2O12-03-01;;y\n", Problem::kBadDate, 3},
      {"h\n2012-05-01;F;x\n2012-05-01;;y\n", Problem::kDuplicateDay, 3},
  };
  for (const Case& c : cases) {
    const DatesFile file = DatesFile::Parse(c.content);
    EXPECT_EQ(file.problem(), c.problem) << c.content;
    EXPECT_EQ(file.problemLine(), c.line) << c.content;
    // Any fault discards the lines already read, so a caller never gets a partial list.
    EXPECT_TRUE(file.lines().empty());
  }
  // One character over kTitreSize fails, while exactly kTitreSize passes, even on a last line with
  // no line end.
  const QByteArray longTitle = "h\n2012-05-01;;" + QByteArray(AgendaSchema::kTitreSize + 1, 'x') + "\n";
  EXPECT_EQ(DatesFile::Parse(longTitle).problem(), Problem::kTitleTooLong);
  EXPECT_EQ(DatesFile::Parse("h\n2012-05-01;;" + QByteArray(AgendaSchema::kTitreSize, 'x')).problem(),
            Problem::kNone);
}

class DayImportTest : public ::testing::Test {
 protected:
  // Asks for the whole of the year, from 1 January to 31 December, read from the fixture folder.
  void Import(int year) {
    DayImport::ImportDates(fixture.database, fixture.Folder(), app::EncodeDate(year, 1, 1),
                           app::EncodeDate(year, 12, 31));
  }
  // "quand|ferie|titre" of every JOUR row, in index order.
  QStringList Rows() {
    QStringList rows;
    engine::TVelaTable& jour = fixture.database.tableJour();
    for (jour.First(); !jour.Eof(); jour.Next()) {
      rows << QStringLiteral("%1|%2|%3")
                  .arg(app::QDateOf(jour.FieldByName("quand").AsDateTime()).toString(Qt::ISODate))
                  .arg(jour.FieldByName("ferie").AsInteger())
                  .arg(QString::fromStdString(jour.FieldByName("titre").AsString()));
    }
    return rows;
  }

  ombrel::test::MessageLog messages;
  test::AgendaFixture fixture;
};

const QByteArray kTwoYears =
    "Date;Type;Titre\r\n2012-01-01;F;Nouvel an\r\n2012-05-01;F;Travail\r\n2013-01-01;F;An 2013\r\n"
    "2013-07-14;FV;Nationale\r\n";

TEST_F(DayImportTest, OneYearLeavesTheOthersAndTwiceGivesTheSameRows) {
  fixture.WriteFile("dates.TXT", kTwoYears);  // the name is matched without regard to case
  Import(2012);
  Import(2013);
  EXPECT_EQ(Rows(), (QStringList{"2012-01-01|1|Nouvel an", "2012-05-01|1|Travail", "2013-01-01|1|An 2013",
                                 "2013-07-14|3|Nationale"}));
  // The new file lists only 2013-02-02 under a one-field header. Importing 2013 drops the two 2013
  // rows read before and keeps the 2012 rows.
  fixture.WriteFile("dates.TXT", "Date\n2013-02-02;V;Autre\n");
  Import(2013);
  EXPECT_EQ(Rows(), (QStringList{"2012-01-01|1|Nouvel an", "2012-05-01|1|Travail", "2013-02-02|2|Autre"}));
  // A second import of the same file must give identical rows.
  Import(2013);
  EXPECT_EQ(Rows(), (QStringList{"2012-01-01|1|Nouvel an", "2012-05-01|1|Travail", "2013-02-02|2|Autre"}));
  EXPECT_TRUE(messages.Lines().isEmpty());
  // The import leaves the table on its ind_quand index, which Rows relies on for date order.
  EXPECT_EQ(fixture.database.tableJour().IndexName(), "ind_quand");
}

TEST_F(DayImportTest, FaultyOrMissingFileChangesNothingAndWarns) {
  fixture.WriteFile("DATES.TXT", kTwoYears);
  Import(2012);
  const QStringList before = Rows();

  QByteArray badLine500 = "Date;Type;Titre\r\n";
  for (int i = 0; i < 498; ++i) {  // lines 2 to 499
    badLine500 += app::QDateOf(app::EncodeDate(2012, 1, 1) + i).toString(Qt::ISODate).toLatin1() + ";;jour\r\n";
  }
  badLine500 += "2013-13-01;;mauvais\r\n2013-01-05;;après\r\n";
  fixture.WriteFile("DATES.TXT", badLine500);
  Import(2012);
  fixture.WriteFile("DATES.TXT", "Date;Type;Titre\r\n01/01/2012;F;Jour d'abord\r\n");
  Import(2012);
  QFile::remove(fixture.Folder() + "DATES.TXT");
  Import(2012);

  // None of the three failed imports changed a row: a bad line, a wrong date format, and no file
  // at all.
  EXPECT_EQ(Rows(), before);
  const QStringList lines = messages.Lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].startsWith("warning\tLa ligne 500 du fichier DATES.TXT")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("warning\tLe format des dates est incorrect dans le fichier DATES.TXT"));
  EXPECT_TRUE(lines[2].startsWith("warning\tLe fichier DATES.TXT est introuvable"));
}

TEST_F(DayImportTest, ClearingAYearKeepsItsRows) {
  fixture.WriteFile("DATES.TXT", kTwoYears);
  Import(2012);
  Import(2013);
  // Clearing 2013 keeps both 2013 rows but sets ferie to 0 and empties titre, and 2012 is
  // untouched.
  DayImport::ClearDays(fixture.database, app::EncodeDate(2013, 1, 1), app::EncodeDate(2013, 12, 31));
  EXPECT_EQ(Rows(), (QStringList{"2012-01-01|1|Nouvel an", "2012-05-01|1|Travail", "2013-01-01|0|",
                                 "2013-07-14|0|"}));
}

}  // namespace
}  // namespace ombrel::agenda
