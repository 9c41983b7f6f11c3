/*
 * Drives the iCalendar import and export commands of IcalFiles against a MemoryAgenda or a
 * database-backed CursorAgenda. The fixture supplies a temporary Documents folder, file dialogs
 * answered from a script, a message log and a scope callback. The scope callback records the year
 * it was asked about and replies with the test's chosen scope. Export is checked for which tasks
 * each scope writes. Import is checked for its preview, for adding nothing the second time, and
 * for refused files being reported while the database file stays byte-for-byte unchanged.
 */
#include "agenda/ical_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "agenda/cursor_agenda.h"
#include "agenda/memory_agenda.h"
#include "agenda_fixture.h"
#include "app/scripted_file_dialogs.h"
#include "platform/qt/folders.h"
#include "support/message_log.h"
#include "support/qt_files.h"
#include "support/temp_dir.h"

namespace ombrel::agenda {
namespace {

app::DateValue Day(int year, int month, int day) { return app::EncodeDate(year, month, day); }

// The commands over an agenda, with the dialogs and the message boxes in the
// test's hands (a message box answers its default button: OK).
class IcalFilesTest : public ::testing::Test {
 protected:
  // Documents must exist before Write saves files into it and before the dialogs offer it as the
  // export folder.
  IcalFilesTest() { QDir().mkpath(folders.Documents()); }

  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = folders.Documents() + "/" + QString::fromUtf8(name);
    ombrel::test::Spit(path, bytes);
    return path;
  }
  // Queues path as the open dialog's answer, then returns whatever ImportFile returns: true when
  // tasks were added.
  bool Import(AgendaStore& agenda, const QString& path) {
    dialogs.Answer(path);
    return IcalFiles(agenda, dialogs, folders, QStringLiteral("Europe/Paris"), AskScope()).ImportFile();
  }
  // The lambda captures this and reads scope at each call, so a loop can change scope between
  // exports. askedYear shows which year the question named.
  IcalFiles::ScopeQuestion AskScope() {
    return [this](int year) {
      askedYear = year;
      return scope;
    };
  }

  ombrel::test::TempDir root;
  platform::FixedFolders folders{QString::fromStdString(root.path().string())};
  app::ScriptedFileDialogs dialogs;
  ombrel::test::MessageLog log;
  std::optional<IcalExportScope> scope = IcalExportScope::kYear;
  int askedYear = 0;
};

const QByteArray kTwoEvents =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Essai//FR\r\n"
    "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240105T100000\r\nSUMMARY:Cours\r\n"
    "RRULE:FREQ=WEEKLY;COUNT=2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

TEST_F(IcalFilesTest, ExportTakesTheYearOrEveryTaskAsChosen) {
  MemoryAgenda agenda;
  agenda.AddTask({0, Day(2023, 12, 31), 0, QStringLiteral("Réveillon"), 0, -1, 0, 0});
  agenda.AddTask({0, Day(2024, 6, 1), 0, QStringLiteral("Été"), 0, -1, 0, 0});
  agenda.AddTask({0, Day(2030, 1, 1), 0, QStringLiteral("Loin"), 0, -1, 0, 0});
  // The export is made from 1 March 2024, so the question is about 2024. kYear writes only the
  // 2024-06-01 task, kAll writes all three, and a cancelled question opens no save dialog and
  // writes no file.
  const struct {
    std::optional<IcalExportScope> scope;
    int events;  // -1: nothing asked nor written
  } cases[] = {{IcalExportScope::kYear, 1}, {IcalExportScope::kAll, 3}, {std::nullopt, -1}};
  for (const auto& c : cases) {
    scope = c.scope;
    const QString path = folders.Documents() + "/agenda.ics";
    // Removing the last case's file keeps the no-file check honest.
    QFile::remove(path);
    // A fresh dialog script per case makes requests() count only this case's save dialog.
    app::ScriptedFileDialogs asked;
    asked.Answer(path);
    IcalFiles(agenda, asked, folders, QStringLiteral("Europe/Paris"), AskScope()).ExportTasks(Day(2024, 3, 1));
    EXPECT_EQ(askedYear, 2024);
    if (c.events < 0) {
      EXPECT_TRUE(asked.requests().isEmpty());
      EXPECT_FALSE(QFile::exists(path));
      continue;
    }
    ASSERT_EQ(asked.requests().size(), 1);
    EXPECT_EQ(asked.requests()[0].defaultSuffix, "ics");
    EXPECT_EQ(asked.requests()[0].folder, folders.Documents());
    EXPECT_EQ(QString::fromUtf8(ombrel::test::Slurp(path)).count("BEGIN:VEVENT"), c.events);
  }
}

// kTwoEvents is one weekly event with COUNT=2 from 5 January, so two tasks are added on 05/01 and
// 12/01. Re-importing finds both already present, returns false and shows an information box
// instead of a confirmation.
TEST_F(IcalFilesTest, ImportShowsThePreviewAddsOnOkAndNothingTheSecondTime) {
  MemoryAgenda agenda;
  const QString path = Write("cours.ics", kTwoEvents);
  EXPECT_TRUE(Import(agenda, path));
  EXPECT_EQ(agenda.TasksBetween(Day(2024, 1, 1), Day(2024, 12, 31)).size(), 2u);
  EXPECT_FALSE(Import(agenda, path));
  EXPECT_EQ(agenda.TasksBetween(Day(2024, 1, 1), Day(2024, 12, 31)).size(), 2u);
  EXPECT_EQ(log.Lines(),
            (QStringList{"confirmation\t« cours.ics » : 1 événement.\\n2 tâches seront ajoutées, du 05/01/2024 au "
                         "12/01/2024.\\n\\nAjouter ces tâches à l'agenda ?",
                         "information\t« cours.ics » : 1 événement.\\nAucune tâche ne sera ajoutée.\\n2 tâches déjà "
                         "présentes dans l'agenda ne seront pas ajoutées."}));
}

TEST_F(IcalFilesTest, ARefusedFileIsToldAndLeavesTheAgendaFileAsItWas) {
  test::AgendaFixture fixture;
  CursorAgenda agenda(fixture.database);
  // A snapshot of the database file, to prove that refused imports write nothing.
  const QByteArray before = ombrel::test::Slurp(fixture.DatabasePath());
  const struct {
    const char* name;
    QByteArray bytes;
    const char* message;
  } cases[] = {
      {"liste.ics", "Date;Texte\r\n05/01/2024;Cours\r\n",
       "error\tCe fichier ne peut pas être importé : ce n'est pas un fichier iCalendar (il ne commence pas par "
       "BEGIN:VCALENDAR)."},
      {"coupe.ics", kTwoEvents.left(kTwoEvents.size() - 30),
       "error\tCe fichier ne peut pas être importé : le fichier est incomplet (il ne se termine pas par "
       "END:VCALENDAR)."},
  };
  for (const auto& c : cases) EXPECT_FALSE(Import(agenda, Write(c.name, c.bytes)));
  // A path that doesn't exist gives a read error naming the full path.
  EXPECT_FALSE(Import(agenda, folders.Documents() + "/absent.ics"));
  EXPECT_EQ(log.Lines(), (QStringList{QString::fromUtf8(cases[0].message), QString::fromUtf8(cases[1].message),
                                      "error\tImpossible de lire le fichier " + folders.Documents() + "/absent.ics"}));
  EXPECT_TRUE(agenda.TasksBetween(Day(2024, 1, 1), Day(2024, 12, 31)).empty());
  EXPECT_EQ(ombrel::test::Slurp(fixture.DatabasePath()), before);
}

}  // namespace
}  // namespace ombrel::agenda
