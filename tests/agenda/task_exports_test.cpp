/*
 * Checks the task exports: the yearly CSV text, the monthly text and print rows, and the save flow
 * that asks a scripted file dialog for a path before writing. Each test fills an in-memory agenda,
 * sets legend label 2 and makes the Documents folder under a temporary root. It then compares
 * exact strings or the written bytes.
 */
#include "agenda/task_exports.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "agenda/memory_agenda.h"
#include "agenda/month_task_lists.h"
#include "agenda/year_task_csv.h"
#include "app/legend.h"
#include "app/scripted_file_dialogs.h"
#include "platform/qt/folders.h"
#include "support/qt_print_to.h"
#include "support/qt_files.h"
#include "support/temp_dir.h"

namespace ombrel::agenda {
namespace {

// Default colour of added tasks; the expected lines show it takes the label put in legende[2].
constexpr app::ColourValue kLegend3 = 0x00FF0000;

app::DateValue Time(int hours, int minutes) { return (hours * 60 + minutes) / 1440.0; }

using ombrel::test::Slurp;

class TaskExportsTest : public ::testing::Test {
 protected:
  TaskExportsTest() {
    settings.legende[2] = QStringLiteral("Rendez-vous");
    // The cancel test checks that this folder stays empty, so it is made before each test.
    QDir().mkpath(folders.Documents());
  }

  int Add(app::DateValue day, app::DateValue time, const QString& text, int alarme = -1, int termine = 0,
          app::ColourValue colour = kLegend3) {
    return agenda.AddTask({0, day, time, text, colour, alarme, termine, 0});
  }

  QString Csv(int year) { return YearTaskCsv(agenda, year, settings); }

  ombrel::test::TempDir root;
  platform::FixedFolders folders{QString::fromStdString(root.path().string())};
  app::Settings settings;
  MemoryAgenda agenda;
  app::ScriptedFileDialogs dialogs;
  TaskExports exports{agenda, dialogs, folders, settings};
};

// Expected start of every year CSV: the header row, then a row of six empty quoted fields, each
// ended by CRLF.
const QString kCsvHeader =
    QStringLiteral("\"Date\",\"Heure\",\"Légende\",\"Alarme\",\"Terminé\",\"Texte\"\r\n\"\",\"\",\"\",\"\",\"\",\"\"\r\n");

TEST_F(TaskExportsTest, AYearWithoutTasksGivesTheHeaderAndSixEmptyFields) {
  Add(app::EncodeDate(2009, 12, 31), Time(9, 0), QStringLiteral("l'année d'avant"));
  Add(app::EncodeDate(2010, 5, 1), 0, QString());  // a blank task
  EXPECT_EQ(Csv(2010), kCsvHeader);
}

TEST_F(TaskExportsTest, YearCsvLinesQuoteEveryFieldAndFollowDaysThenIndexOrder) {
  const app::DateValue day = app::EncodeDate(2010, 3, 4);
  Add(day, Time(14, 30), QStringLiteral("Dentiste, cabinet B"), 10);
  // Added after the 14:30 task but listed before it: on its day, the task without a time comes
  // first.
  Add(day, 0, QStringLiteral("Dire \"bonjour\""), 0, 1, 0x00123456);
  Add(app::EncodeDate(2010, 1, 2), Time(8, 5), QStringLiteral("Ligne 1\r\nLigne 2"), 5, 1);
  Add(app::EncodeDate(2010, 12, 31), Time(23, 0), QStringLiteral("Fête, puis\r\nrepos"));
  // Every field is quoted, inner quotes are doubled and commas stay inside the quotes; a colour
  // outside the legend gives an empty Légende field.
  EXPECT_EQ(Csv(2010), kCsvHeader +
                           "\"02/01/2010\",\"08:05:00\",\"Rendez-vous\",\"\",\"OUI\",\"Ligne 1\r\nLigne 2\"\r\n"
                           "\"04/03/2010\",\"\",\"\",\"\",\"OUI\",\"Dire \"\"bonjour\"\"\"\r\n"
                           "\"04/03/2010\",\"14:30:00\",\"Rendez-vous\",\"OUI\",\"\",\"Dentiste, cabinet B\"\r\n"
                           "\"31/12/2010\",\"23:00:00\",\"Rendez-vous\",\"\",\"\",\"Fête, puis\nrepos\"\r\n");
}

TEST_F(TaskExportsTest, YearExportAsksInTheDocumentsFolderAndWritesWindows1252) {
  Add(app::EncodeDate(2010, 6, 1), 0, QStringLiteral("Été"));
  const QString path = folders.Documents() + "/tâches.csv";
  dialogs.Answer(path);
  // Any date in 2010 selects that year's tasks; the scripted dialog returns the path queued above.
  exports.ExportYearTasks(app::EncodeDate(2010, 8, 15));
  ASSERT_EQ(dialogs.requests().size(), 1);
  const app::FileDialogRequest& request = dialogs.requests()[0];
  EXPECT_EQ(request.title, "Enregistrer sous...");
  EXPECT_EQ(request.filters, QStringList{"Fichier texte (*.csv *.txt)"});
  EXPECT_EQ(request.defaultSuffix, "csv");
  EXPECT_EQ(request.folder, folders.Documents());
  const QByteArray bytes = Slurp(path);
  // The file holds Windows-1252 bytes, so é is the single byte 0xE9 and É is 0xC9.
  EXPECT_TRUE(bytes.startsWith("\"Date\",\"Heure\",\"L\xE9gende\",\"Alarme\",\"Termin\xE9\",\"Texte\"\r\n"));
  EXPECT_TRUE(bytes.endsWith("\"01/06/2010\",\"\",\"Rendez-vous\",\"\",\"\",\"\xC9t\xE9\"\r\n"));
}

TEST_F(TaskExportsTest, ACancelledDialogWritesNothing) {
  Add(app::EncodeDate(2010, 6, 1), 0, QStringLiteral("tâche"));
  dialogs.Answer(std::nullopt);
  // One cancelled answer for each of the two exports below.
  dialogs.Answer(std::nullopt);
  exports.ExportYearTasks(app::EncodeDate(2010, 6, 1));
  exports.ExportMonthTasks(app::EncodeDate(2010, 6, 1));
  EXPECT_EQ(dialogs.requests().size(), 2);
  // Nothing was written: the folder made by the fixture is still empty.
  EXPECT_TRUE(QDir(folders.Documents()).isEmpty());
}

TEST_F(TaskExportsTest, TheMonthTextOfAnEmptyMonthIsTitleEmptyLineAndEnd) {
  Add(app::EncodeDate(2010, 3, 1), 0, QStringLiteral("mars"));
  // Only February is exported, so the March task is ignored; the upper-case title is followed by
  // an empty line and the closing ---.
  EXPECT_EQ(MonthTaskText(agenda, app::EncodeDate(2010, 2, 10)), "MOIS DE FÉVRIER 2010\r\n\r\n---\r\n");
}

TEST_F(TaskExportsTest, MonthTextKeepsTheHeadingOfADayWhoseTasksWereAllDeleted) {
  Add(app::EncodeDate(2010, 2, 1), Time(9, 30), QStringLiteral("Réunion\r\nsalle 4"));
  Add(app::EncodeDate(2010, 2, 1), 0, QStringLiteral("Courses"));
  // A task with empty text: its day heading is still written, with no bullet line under it.
  Add(app::EncodeDate(2010, 2, 14), Time(12, 0), QString());
  const QString path = folders.Documents() + "/mois.txt";
  dialogs.Answer(path);
  exports.ExportMonthTasks(app::EncodeDate(2010, 2, 20));
  EXPECT_EQ(dialogs.requests()[0].filters, QStringList{"Fichier texte (*.txt)"});
  EXPECT_EQ(dialogs.requests()[0].defaultSuffix, "txt");
  // Bullets are byte 0x95 and a task's own CRLF stays in its text; within a day the untimed task
  // comes before the 09:30 one, with two spaces after the time.
  EXPECT_EQ(Slurp(path),
            "MOIS DE F\xC9VRIER 2010\r\n\r\n"
            "\r\nLUNDI 1\r\n \x95 Courses\r\n \x95 09:30  R\xE9union\r\nsalle 4\r\n"
            "\r\nDIMANCHE 14\r\n"
            "---\r\n");
}

TEST_F(TaskExportsTest, MonthPrintRowsListEveryRowBlankOnesIncluded) {
  Add(app::EncodeDate(2010, 2, 1), Time(9, 30), QStringLiteral("Réunion"));
  Add(app::EncodeDate(2010, 2, 1), 0, QStringLiteral("Courses"));
  Add(app::EncodeDate(2010, 2, 14), Time(12, 0), QString());
  // Headings are bold and indented 20, task lines are indented 40; the blank 12:00 task keeps a
  // row of its own, ending in the two spaces after its time.
  EXPECT_EQ(MonthPrintRows(agenda, app::EncodeDate(2010, 2, 28)),
            (QStringList{"<INDENT x=\"20\"><B>MOIS DE FÉVRIER 2010</B>", "",
                         "<INDENT x=\"20\"><B>LUNDI 1</B>", "<INDENT x=\"40\"> • Courses",
                         "<INDENT x=\"40\"> • 09:30  Réunion", "<INDENT x=\"20\"><B>DIMANCHE 14</B>",
                         "<INDENT x=\"40\"> • 12:00  "}));
}

}  // namespace
}  // namespace ombrel::agenda
