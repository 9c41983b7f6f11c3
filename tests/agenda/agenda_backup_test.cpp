/*
 * Tests the save and restore commands of AgendaBackup against a real database file in a temporary
 * data folder, using scripted file dialogs and a connection that records its calls. Each test
 * checks the order disconnect, reconnect, refresh; the bytes the file had when closed and when
 * reopened; the messages shown; and the files left in the data folder. The copy and rename hooks
 * inject faults to check that a failed restore gives the earlier files back.
 */
#include "agenda/agenda_backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include "agenda/agenda_file_check.h"
#include "agenda/cursor_agenda.h"
#include "agenda/database_bootstrap.h"
#include "agenda_fixture.h"
#include "app/agenda_error.h"
#include "app/scripted_file_dialogs.h"
#include "platform/qt/folders.h"
#include "support/message_log.h"
#include "support/qt_files.h"
#include "support/qt_print_to.h"

namespace ombrel::agenda {
namespace {

using ombrel::test::Slurp;
using ombrel::test::Spit;

const app::DateValue kDay = app::EncodeDate(2015, 1, 1);  // a day with a row: no upgrade at opening

// A Jours.edb at path with one task of that text.
void MakeAgenda(const QString& path, const std::string& task) {
  // Each call makes a new file with a single task on kDay, so Tasks() later tells which file is
  // open.
  test::AgendaFixture::CreateDatabaseWithDay(path, kDay, "", {task});
}

// The main window's part, realised with the real bootstrap; it notes the
// order of the calls.
class BootstrapConnection : public AgendaConnection {
 public:
  BootstrapConnection(AgendaDatabase& database, QString dataFolder, const platform::Folders& folders)
      : m_database(database), m_dataFolder(std::move(dataFolder)), m_folders(folders) {}

  QString databaseFilePath() const override { return m_dataFolder + "Jours.edb"; }
  // The database is closed first and the file read after, so closedBytes is the file as a copy
  // would take it.
  void Disconnect() override {
    calls << "disconnect";
    m_database.Close();
    closedBytes = Slurp(databaseFilePath());
  }
  void Reconnect() override {
    calls << "reconnect";
    reopenedBytes = Slurp(databaseFilePath());
    // The bytes are taken before the same bootstrap the application uses opens the file again, so
    // the test sees the file before any write made on opening.
    DatabaseBootstrap(m_database, m_dataFolder, m_folders).Run();
  }
  void Refresh() override { calls << "refresh"; }

  QStringList calls;
  QByteArray closedBytes;    // the database file once closed (opening it may write to it)
  QByteArray reopenedBytes;  // the database file just before it is opened again

 private:
  AgendaDatabase& m_database;
  QString m_dataFolder;
  const platform::Folders& m_folders;
};

class AgendaBackupTest : public ::testing::Test, protected test::DataFolderFixture {
 protected:
  // Brings the agenda into the connected state the running application has, then clears the calls
  // so each test sees only its own.
  AgendaBackupTest() {
    // The documents folder is where the dialogs propose files and where the tests put their
    // copies.
    QDir().mkpath(folders.Documents());
    MakeAgenda(databasePath, "actuelle");
    connection.Reconnect();
    connection.calls.clear();
  }

  // The texts of the tasks of kDay as the window reads them.
  QStringList Tasks() {
    QStringList texts;
    for (const TaskRow& task : reader.TasksOf(kDay)) texts << task.texte;
    return texts;
  }

  // The files of the data folder, without the rollback journal the open
  // agenda has from its first write on (an opening that stamps accessed
  // times writes, depending on the clock).
  QStringList DataFiles() const {
    QStringList files = QDir(dataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(QStringLiteral("Jours.edb-journal"));
    return files;
  }

  void Restore(const QString& chosen) {
    dialogs.Answer(chosen);
    backup.RestoreAgenda();
  }

  // The name the restore gives the replaced file; tests compare its bytes with closedBytes.
  QString backupPath = dataFolder + "Jours.BAK";
  BootstrapConnection connection{database, dataFolder, folders};
  app::ScriptedFileDialogs dialogs;
  // connection and dialogs are declared before backup, so they are constructed before it.
  AgendaBackup backup{connection, dialogs, folders};
};

TEST_F(AgendaBackupTest, SavingCopiesTheClosedDatabaseThenReopensIt) {
  const QString copy = folders.Documents() + "/copie.edb";
  // The destination already exists, and the save must replace it without a question.
  Spit(copy, "an older copy");
  dialogs.Answer(copy);
  backup.SaveAgenda();
  ASSERT_EQ(dialogs.requests().size(), 1);
  EXPECT_EQ(dialogs.requests()[0].title, "Sauvegarder une copie sous ...");
  EXPECT_EQ(dialogs.requests()[0].defaultSuffix, "edb");
  EXPECT_EQ(dialogs.requests()[0].folder, folders.Documents());
  EXPECT_EQ(connection.calls, (QStringList{"disconnect", "reconnect", "refresh"}));
  EXPECT_EQ(Slurp(copy), connection.closedBytes) << "replaced without a question";
  EXPECT_TRUE(IsReadableAgenda(copy));
  EXPECT_EQ(Tasks(), QStringList{"actuelle"});
  // Only the copy is in the documents folder, so no temporary file is left beside it.
  EXPECT_EQ(QDir(folders.Documents()).entryList(QDir::Files | QDir::Hidden), QStringList{"copie.edb"});
}

TEST_F(AgendaBackupTest, ACopyErrorIsReportedOnceTheDatabaseIsOpenAgain) {
  const QString copy = folders.Documents() + "/absent/copie.edb";
  dialogs.Answer(copy);
  try {
    backup.SaveAgenda();
    FAIL() << "the error must leave the command";
  } catch (const app::AgendaError& error) {
    EXPECT_EQ(error.message(), "Erreur à la création de " + copy);
  }
  EXPECT_EQ(connection.calls, (QStringList{"disconnect", "reconnect", "refresh"}));
  EXPECT_TRUE(database.TablesOpen());
}

TEST_F(AgendaBackupTest, SavingOntoTheDatabaseFileItselfIsRefused) {
  const QByteArray before = Slurp(databasePath);
  const QString link = folders.Documents() + "/lien.edb";
  // A symbolic link leads to the open file; the refusal must come before any disconnect and leave
  // the file unchanged.
  ASSERT_TRUE(QFile::link(databasePath, link));
  dialogs.Answer(link);
  backup.SaveAgenda();
  EXPECT_EQ(messages.Lines(), QStringList{"warning\tVous ne pouvez pas sauvegarder la base actuelle sur elle-même"});
  EXPECT_TRUE(connection.calls.isEmpty());
  EXPECT_EQ(Slurp(databasePath), before);
}

TEST_F(AgendaBackupTest, RestoringAnEarlierCopyBringsItsTasksBackAndKeepsTheReplacedFileAsBak) {
  const QString earlier = folders.Documents() + "/ancienne.edb";
  MakeAgenda(earlier, "ancienne");
  Restore(earlier);
  // closedBytes holds the file that was replaced, taken when the connection closed it.
  const QByteArray replaced = connection.closedBytes;
  EXPECT_EQ(connection.reopenedBytes, Slurp(earlier));
  EXPECT_EQ(dialogs.requests()[0].title, "Restaurer le fichier ...");
  EXPECT_EQ(dialogs.requests()[0].kind, app::FileDialogRequest::Kind::kOpen);
  EXPECT_EQ(messages.Lines(),
            (QStringList{"warning\tLes données actuelles vont être remplacées !\\nÊtes-vous sûr(e) de souhaiter "
                         "continuer ?",
                         "information\tL'ancien fichier de données a été renommé JOURS.BAK\\nSi vous souhaitez le "
                         "rétablir, renommez en JOURS.EDB après \\navoir supprimé le fichier actuel."}));
  EXPECT_EQ(connection.calls, (QStringList{"disconnect", "reconnect", "refresh"}));
  EXPECT_EQ(Tasks(), QStringList{"ancienne"});
  EXPECT_EQ(Slurp(backupPath), replaced);
  EXPECT_EQ(DataFiles(), (QStringList{"Jours.BAK", "Jours.edb"}));
}

TEST_F(AgendaBackupTest, AnEarlierBakIsKeptUnderADatedName) {
  // A Jours.BAK already exists, and its modification time is set to the value that the dated name
  // checked below is built from.
  Spit(backupPath, "the first backup");
  {
    QFile file(backupPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(QDateTime(QDate(2024, 1, 25), QTime(9, 59, 30)), QFileDevice::FileModificationTime);
  }
  const QString earlier = folders.Documents() + "/ancienne.edb";
  MakeAgenda(earlier, "ancienne");
  Restore(earlier);
  EXPECT_EQ(Slurp(dataFolder + "Jours 2024-01-25 09-59-30.BAK"), "the first backup");
  EXPECT_EQ(Slurp(backupPath), connection.closedBytes);
  EXPECT_EQ(Tasks(), QStringList{"ancienne"});

  // A second restore keeps all three.
  Restore(earlier);
  EXPECT_EQ(DataFiles().size(), 4) << DataFiles().join(", ").toStdString();
  EXPECT_EQ(Slurp(dataFolder + "Jours 2024-01-25 09-59-30.BAK"), "the first backup");
}

// The current file under another name: a symbolic link, a ".." path, a
// hard link. Nothing is asked and nothing changes.
TEST_F(AgendaBackupTest, TheCurrentFileUnderAnyNameIsRefused) {
  const QString symbolic = folders.Documents() + "/lien.edb";
  const QString hard = folders.Documents() + "/dur.edb";
  ASSERT_TRUE(QFile::link(databasePath, symbolic));
  // ::link makes a hard link: a second directory entry for the same file, which resolving symbolic
  // links and ".." does not reveal.
  ASSERT_EQ(::link(QFile::encodeName(databasePath).constData(), QFile::encodeName(hard).constData()), 0);
  const QByteArray before = Slurp(databasePath);
  // The middle name leaves the data folder through ".." and comes back into it, with "." in
  // between.
  for (const QString& name : {symbolic, dataFolder + "../Calendrier Ombrel/./Jours.edb", hard}) {
    SCOPED_TRACE(name.toStdString());
    Restore(name);
    EXPECT_EQ(messages.Lines().constLast(), "warning\tVous ne pouvez pas restaurer la base actuelle");
  }
  // There is one warning per name and no confirmation question before any of them.
  EXPECT_EQ(messages.Lines().size(), 3);
  EXPECT_TRUE(connection.calls.isEmpty());
  EXPECT_EQ(Slurp(databasePath), before);
  EXPECT_EQ(DataFiles(), QStringList{"Jours.edb"});
}

TEST_F(AgendaBackupTest, AFileThatIsNoAgendaIsRefusedBeforeAnythingChanges) {
  const QString text = folders.Documents() + "/notes.edb";
  Spit(text, "pas un agenda");
  const QString withoutTache = folders.Documents() + "/sans_tache.edb";
  {
    engine::TVelaDatabase creator;
    creator.SetDatabaseName("NOTACHE");
    creator.SetDatabaseFileName(withoutTache.toStdString());
    creator.CreateDatabase();
    creator.Open();
    engine::TVelaTable jour;
    jour.SetDatabaseName("NOTACHE");
    jour.SetTableName("JOUR");
    AgendaSchema::DefineJour(jour);
    jour.CreateTable();
    creator.Close();
  }
  const QByteArray before = Slurp(databasePath);
  // A plain text file, an agenda without TACHE and a path that does not exist each get the same
  // warning.
  for (const QString& name : {text, withoutTache, folders.Documents() + "/absent.edb"}) {
    SCOPED_TRACE(name.toStdString());
    Restore(name);
    EXPECT_TRUE(messages.Lines().constLast().startsWith(
        "warning\tCe fichier n'est pas un agenda que Calendrier Ombrel peut ouvrir :\\n" + name));
  }
  EXPECT_EQ(messages.Lines().size(), 3) << "no question is asked";
  EXPECT_TRUE(connection.calls.isEmpty());
  EXPECT_EQ(Slurp(databasePath), before);
  EXPECT_EQ(DataFiles(), QStringList{"Jours.edb"});
  // Checking the missing file must not create it.
  EXPECT_FALSE(QFile::exists(folders.Documents() + "/absent.edb"));
  EXPECT_EQ(Slurp(text), "pas un agenda");
}

TEST_F(AgendaBackupTest, ACopyThatFailsHalfWayLeavesThePreviousAgendaOpenable) {
  const QString earlier = folders.Documents() + "/ancienne.edb";
  MakeAgenda(earlier, "ancienne");
  // The replacement copy writes the first 5000 bytes of the source and then throws, which leaves a
  // truncated file at the destination.
  backup.copy = [](const QString& source, const QString& destination, const QString& shown) {
    Spit(destination, Slurp(source).left(5000));
    throw app::AgendaError("Erreur à l'écriture de " + shown);
  };
  try {
    Restore(earlier);
    FAIL() << "the error must leave the command";
  } catch (const app::AgendaError& error) {
    EXPECT_EQ(error.message(), "Erreur à l'écriture de " + databasePath);
  }
  EXPECT_EQ(connection.calls, (QStringList{"disconnect", "reconnect", "refresh"}));
  // The previous file comes back byte for byte, so the failed copy never replaced it.
  EXPECT_EQ(connection.reopenedBytes, connection.closedBytes);
  EXPECT_EQ(Tasks(), QStringList{"actuelle"});
  EXPECT_EQ(DataFiles(), QStringList{"Jours.edb"}) << "no temporary copy and no Jours.BAK are left";
}

TEST_F(AgendaBackupTest, ACopyThatCannotBePutInPlaceGivesThePreviousFilesTheirNamesBack) {
  Spit(backupPath, "the first backup");
  const QString earlier = folders.Documents() + "/ancienne.edb";
  MakeAgenda(earlier, "ancienne");
  const AgendaBackup::Rename realRename = backup.rename;
  // Refuses only the rename that would put the new copy in place as Jours.edb; moving Jours.BAK
  // back to Jours.edb still goes through realRename.
  backup.rename = [&](const QString& from, const QString& to) {
    return to == databasePath && from != backupPath ? false : realRename(from, to);
  };
  EXPECT_THROW(Restore(earlier), app::AgendaError);
  // The earlier Jours.BAK has its own bytes back, so the restore undid its renames.
  EXPECT_EQ(Slurp(backupPath), "the first backup");
  EXPECT_EQ(connection.reopenedBytes, connection.closedBytes);
  EXPECT_EQ(DataFiles(), (QStringList{"Jours.BAK", "Jours.edb"}));
  EXPECT_EQ(Tasks(), QStringList{"actuelle"});
}

}  // namespace
}  // namespace ombrel::agenda
