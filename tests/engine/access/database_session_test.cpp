/*
 * Checks how databases, sessions and tables open their files, share managers and pick their names,
 * largely through the error codes and messages they raise. MessageOf and ErrorCodeOf take an
 * action and yield the text or the native code of the error it raises, and AgendaFiles supplies a
 * connected database named CLD. Several tests count live managers or look up names, so each one
 * frees its objects, or leaves its scope, before the next runs. The program-end test runs its
 * first half in a child process and checks the file from the parent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cursor_fixture.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/access/vela_table.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine::test {
namespace {

// The component name, not the database name, prefixes the message, and the native code is printed
// zero-padded to five digits.
TEST(DatabaseTest, OpenWithoutNameRaisesCode1081WithComponentName) {
  TVelaDatabase database;
  database.SetName("DataBase");
  EXPECT_EQ(MessageOf([&] { database.Open(); }), "DataBase: Database name missing - Native error: 01081");
  // A failed open leaves the database disconnected.
  EXPECT_FALSE(database.Connected());
}

TEST(DatabaseTest, OpeningMissingFileCreatesEmptyContainer) {
  ombrel::test::TempDir folder;
  TVelaDatabase database;
  database.SetDatabaseName("NEW");
  database.SetDatabaseFileName(folder.file("Jours.edb"));
  // The file is absent until Open creates it, so Exists turns true only after the open.
  EXPECT_FALSE(database.Exists());
  database.Open();
  EXPECT_TRUE(std::filesystem::exists(folder.file("Jours.edb")));
  EXPECT_TRUE(database.Exists());
  EXPECT_FALSE(database.Encrypted());
  // The list is seeded with an entry, so the check proves GetTableNames clears it rather than
  // merely adding nothing.
  std::vector<std::string> names{"stale"};
  database.GetTableNames(names);
  EXPECT_TRUE(names.empty());
}

TEST(DatabaseTest, TwoDatabasesOnOneFileShareOneManager) {
  ombrel::test::TempDir folder;
  // Counted relative to the starting value, since other managers may already be alive in the
  // process.
  const int before = TVelaDatabaseManager::LiveCount();
  TVelaDatabase first, second;
  first.SetDatabaseName("A");
  first.SetDatabaseFileName(folder.file("x.edb"));
  second.SetDatabaseName("B");
  second.SetDatabaseFileName(folder.file("x.edb"));
  first.Open();
  second.Open();
  EXPECT_EQ(first.Manager(), second.Manager());
  // Two databases on one file add a single manager.
  EXPECT_EQ(TVelaDatabaseManager::LiveCount(), before + 1);
  // Closing the first keeps the manager alive for the second, and the count drops back only after
  // both have closed.
  first.Close();
  EXPECT_TRUE(second.Connected());
  second.Close();
  EXPECT_EQ(TVelaDatabaseManager::LiveCount(), before);
}

// Both databases turn on sharing before they are named; the second gets no file name of its own
// and finds the connected first one by its name, compared without case.
TEST(DatabaseTest, HandleSharedBorrowsTheConnectedNamesakesManager) {
  ombrel::test::TempDir folder;
  TVelaDatabase first, second;
  first.SetHandleShared(true);
  second.SetHandleShared(true);
  first.SetDatabaseName("SH");
  first.SetDatabaseFileName(folder.file("s.edb"));
  second.SetDatabaseName("sh");  // no duplicate error: both share
  first.Open();
  second.Open();
  EXPECT_EQ(second.Manager(), first.Manager());
  second.Close();  // drops the borrowed reference only
  EXPECT_TRUE(first.Connected());
  // Once the borrower has closed, the shared manager lists only the first database.
  EXPECT_EQ(first.Manager()->Databases().size(), 1u);
}

TEST(DatabaseTest, SetterRulesOnConnectedDatabase) {
  AgendaFiles files;
  TVelaDatabase& database = files.database;
  // Renaming a connected database is refused with 1080, and the old name stays.
  EXPECT_EQ(ErrorCodeOf([&] { database.SetDatabaseName("OTHER"); }), 1080);
  EXPECT_EQ(database.DatabaseName(), "CLD");
  EXPECT_EQ(ErrorCodeOf([&] { database.SetInMemory(true); }), 1080);
  EXPECT_EQ(MessageOf([&] { database.CreateDatabase(); }), "CreateDatabase error. Database is connected.");
  database.SetKeepConnection(false);  // open count 0: closes at once
  EXPECT_FALSE(database.Connected());
}

// Names are compared without case within a session, and the refused setter leaves the second
// database unnamed.
TEST(DatabaseTest, DuplicateNameInSessionRaises1080) {
  TVelaDatabase first, second;
  first.SetDatabaseName("DUP");
  EXPECT_EQ(ErrorCodeOf([&] { second.SetDatabaseName("dup"); }), 1080);
  EXPECT_TRUE(second.DatabaseName().empty());
}

TEST(DatabaseTest, CreateDatabaseErrors) {
  ombrel::test::TempDir folder;
  TVelaDatabase database;
  database.SetDatabaseName("C");
  // No file name was set and none is passed, so creation is refused before any file is touched.
  EXPECT_EQ(MessageOf([&] { database.CreateDatabase(); }), "DatabaseFileName property is blank.");
  // The path lies under a folder that was never created, and the message names both the file and
  // that folder.
  const std::string missing = folder.file("none") + "/x.edb";
  EXPECT_EQ(MessageOf([&] { database.CreateDatabase(missing); }),
            "TVelaDatabaseManager.CreateDatabase - Cannot create database file \"" + missing +
                "\" as the directory \"" + folder.file("none") + "\" does not exist");
  EXPECT_FALSE(database.Connected());
}

TEST(DatabaseTest, FolderPathThatDoesNotExistIsRefused) {
  ombrel::test::TempDir folder;
  TVelaDatabase database;
  // The trailing slash makes the name a folder path, which Open checks for existence.
  const std::string path = folder.file("absent") + "/";
  database.SetDatabaseName(path);
  EXPECT_EQ(MessageOf([&] { database.Open(); }), "TVelaDatabase.Open - Directory \"" + path + "\" doesn't exist.");
}

// A database and a cursor still open when the program ends are closed by the
// static sessions: the table storage is still there to detach from, and the
// record posted last is in the file.
TEST(SessionTest, CursorLeftOpenAtProgramEndIsClosedCleanly) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  ombrel::test::TempDir folder;
  const std::string file = folder.file("Jours.edb");
  // The child opens a database and a table, posts one record and exits without freeing either
  // object; the parent then reopens the file to see what was written.
  EXPECT_EXIT(
      {
        auto* database = new TVelaDatabase();  // left to the session on purpose
        database->SetDatabaseName("END");
        database->SetDatabaseFileName(file);
        database->Open();
        auto* table = new TVelaTable();
        table->SetDatabaseName("END");
        table->SetTableName("TACHE");
        DefineTache(*table);
        table->CreateTable();
        table->Open();
        AppendTask(*table, 40179, 0.5, "dernier");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // Back in the parent, a fresh database on the same file must find the table and its single
  // record.
  TVelaDatabase database;
  database.SetDatabaseName("END");
  database.SetDatabaseFileName(file);
  database.Open();
  TVelaTable table;
  table.SetDatabaseName("END");
  table.SetTableName("TACHE");
  table.Open();
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FieldByName("texte").AsString(), "dernier");
}

TEST(SessionTest, DefaultSessionAndNameRules) {
  // An empty name finds the default session, GetSession matches names without case, and an unknown
  // name raises 01072.
  EXPECT_EQ(TVelaSessionList::FindSession("")->SessionName(), "Default");
  EXPECT_EQ(&TVelaSessionList::GetSession("default"), &TVelaSession::Default());
  EXPECT_EQ(MessageOf([] { TVelaSessionList::GetSession("Nowhere"); }),
            "Invalid session name 'Nowhere' - Native error: 01072");
  // A new session starts without a name, which is why activating it fails with 1076.
  TVelaSession session;
  EXPECT_EQ(ErrorCodeOf([&] { session.SetActive(true); }), 1076);            // no name
  EXPECT_EQ(ErrorCodeOf([&] { session.SetSessionName("DEFAULT"); }), 1075);  // name taken
  session.SetSessionName("Second");
  session.SetActive(true);
  EXPECT_EQ(ErrorCodeOf([&] { session.SetSessionName("Third"); }), 1073);  // active
}

// With automatic naming, the session name is the component name plus an underscore and a number,
// and every object with the same owner tag reports that name, including objects created
// afterwards.
TEST(SessionTest, AutomaticNamesFollowTheOwner) {
  int window = 0, otherWindow = 0;  // owner tags
  TVelaDatabase database(&window);
  TVelaTable table(&window);
  TVelaSession session(&window);
  session.SetName("Session1");
  session.SetAutoSessionName(true);
  EXPECT_EQ(session.SessionName(), "Session1_1");
  EXPECT_EQ(database.SessionName(), "Session1_1");
  EXPECT_EQ(table.SessionName(), "Session1_1");
  TVelaTable later(&window);
  EXPECT_EQ(later.SessionName(), "Session1_1");
  EXPECT_EQ(ErrorCodeOf([&] { session.SetSessionName("Other"); }), 1074);  // automatic name
  // While the owner's session names itself automatically, constructing another session for that
  // owner is refused with 01079.
  EXPECT_EQ(MessageOf([&] { TVelaSession second(&window); }),
            "Cannot add a session to the form or data-module while session 'Session1_1' has AutoSessionName "
            "enabled - Native error: 01079");
  // The same component name under another owner takes the next number, giving Session1_2.
  TVelaSession elsewhere(&otherWindow);
  elsewhere.SetName("Session1");
  elsewhere.SetAutoSessionName(true);
  EXPECT_EQ(elsewhere.SessionName(), "Session1_2");
  // Renaming the component renames the automatic session name, and the owner's table follows it.
  session.SetName("Main");
  EXPECT_EQ(session.SessionName(), "Main_1");
  EXPECT_EQ(table.SessionName(), "Main_1");
  // With automatic naming off, another session for the same owner can be created, but it cannot
  // turn automatic naming on because the owner already has a session.
  session.SetAutoSessionName(false);
  TVelaSession third(&window);
  third.SetName("T");
  EXPECT_EQ(ErrorCodeOf([&] { third.SetAutoSessionName(true); }), 1078);  // the owner has a session
}

// The block creates the file and its table, then destroys both. The later table names a session
// and a file but no database, so the session makes a temporary database for it; with
// KeepConnections false, closing the table drops that database.
TEST(SessionTest, TemporaryDatabaseFreedWhenSessionDropsConnections) {
  ombrel::test::TempDir folder;
  TVelaSession session;
  session.SetSessionName("Repair");
  session.KeepConnections = false;
  {
    TVelaDatabase creator;
    creator.SetDatabaseName("MAKE");
    creator.SetDatabaseFileName(folder.file("r.edb"));
    creator.Open();
    TVelaTable table;
    table.SetDatabaseName("MAKE");
    table.SetTableName("JOUR");
    DefineJour(table);
    table.CreateTable();
  }
  TVelaTable table;
  table.SetSessionName("Repair");
  table.SetDatabaseFileName(folder.file("r.edb"));
  table.SetTableName("JOUR");
  table.Open();
  ASSERT_EQ(session.Databases().size(), 1u);
  EXPECT_TRUE(session.Databases()[0]->Temporary());
  table.Close();
  EXPECT_TRUE(session.Databases().empty());
}

}  // namespace
}  // namespace ombrel::engine::test
