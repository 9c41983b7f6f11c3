#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "agenda/agenda_database.h"
#include "agenda/agenda_reader.h"
#include "agenda/cursor_agenda.h"
#include "agenda/agenda_schema.h"
#include "agenda/agenda_text.h"
#include "app/date_helpers.h"
#include "engine/access/field.h"
#include "platform/qt/folders.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::agenda::test {

// A data folder with a Jours.edb holding both tables (empty), connected
// through an AgendaDatabase with its four cursors open.
class AgendaFixture {
 public:
  AgendaFixture() {
    CreateEmptyDatabase(DatabasePath().toStdString());
    database.DataBase().SetDatabaseFileName(DatabasePath().toStdString());
    Reopen();
  }

  static void CreateEmptyDatabase(const std::string& path) {
    engine::TVelaDatabase creator;
    creator.SetDatabaseName("FIXTURE");
    creator.SetDatabaseFileName(path);
    creator.CreateDatabase();
    creator.Open();
    AgendaSchema::CreateTables("FIXTURE");
    creator.Close();
  }

  // A Jours.edb at path whose JOUR holds the given day, and whose TACHE
  // holds a task on that day for each text (UTF-8), without time or alarm.
  static void CreateDatabaseWithDay(const QString& path, app::DateValue day, const std::string& titre,
                                    const std::vector<std::string>& tasks = {}) {
    CreateEmptyDatabase(path.toStdString());
    engine::TVelaDatabase database;
    database.SetDatabaseName("MAKER");
    database.SetDatabaseFileName(path.toStdString());
    database.Open();
    engine::TVelaTable jour;
    jour.SetDatabaseName("MAKER");
    jour.SetTableName("JOUR");
    jour.Open();
    jour.Append();
    jour.FieldByName("quand").SetAsDateTime(day);
    jour.FieldByName("titre").SetAsString(titre);
    jour.FieldByName("ferie").SetAsInteger(0);
    jour.Post();
    jour.Close();
    engine::TVelaTable tache;
    tache.SetDatabaseName("MAKER");
    tache.SetTableName("TACHE");
    tache.Open();
    for (const std::string& text : tasks) {
      tache.Append();
      tache.FieldByName("quand").SetAsDateTime(day);
      tache.FieldByName("texte").SetAsString(ToStoredText(QString::fromStdString(text)));
      tache.FieldByName("alarme").SetAsInteger(-1);
      tache.Post();
    }
    tache.Close();
    database.Close();
  }

  QString Folder() const { return QString::fromStdString(folder.path().string()) + u'/'; }
  QString DatabasePath() const { return Folder() + QStringLiteral("Jours.edb"); }

  void WriteFile(const QString& name, const QByteArray& content) const {
    QFile file(Folder() + name);
    file.open(QIODevice::WriteOnly);
    file.write(content);
  }

  // Appends a task (text in UTF-8) through tableTacheAlarmeBis; returns its id.
  int AddTask(app::DateValue day, app::DateValue time, const std::string& text, int alarme = -1, int termine = 0,
              int progId = 0) {
    engine::TVelaTable& table = database.tableTacheAlarmeBis();
    table.Append();
    const int id = table.FieldByName("id").AsInteger();
    table.FieldByName("quand").SetAsDateTime(day);
    table.FieldByName("heure").SetAsDateTime(time);
    table.FieldByName("texte").SetAsString(ToStoredText(QString::fromStdString(text)));
    table.FieldByName("couleur").SetAsInteger(255);
    table.FieldByName("alarme").SetAsInteger(alarme);
    table.FieldByName("termine").SetAsInteger(termine);
    table.FieldByName("prog_id").SetAsInteger(progId == 0 ? id : progId);
    table.Post();
    return id;
  }

  // Runs read on table tableName of a copy of Jours.edb as it is on disk
  // now, as after a crash of the program.
  void ReadCopy(const char* tableName, const std::function<void(engine::TVelaTable&)>& read) const {
    const std::string copy = Folder().toStdString() + "Copie.edb";
    std::filesystem::remove(copy);
    std::filesystem::copy_file(DatabasePath().toStdString(), copy);
    engine::TVelaDatabase other;
    other.SetDatabaseName("COPY");
    other.SetDatabaseFileName(copy);
    other.Open();
    engine::TVelaTable table;
    table.SetDatabaseName("COPY");
    table.SetTableName(tableName);
    table.Open();
    read(table);
    table.Close();
    other.Close();
  }

  // Every TACHE row of a copy of Jours.edb as it is on disk now, by id.
  std::map<int, TaskRow> TasksOnDisk() const {
    std::map<int, TaskRow> rows;
    ReadCopy("TACHE", [&](engine::TVelaTable& table) {
      for (table.First(); !table.Eof(); table.Next()) {
        const TaskRow row = CursorAgenda::ReadTask(table);
        rows[row.id] = row;
      }
    });
    return rows;
  }

  // Opens the database and its four cursors again after a Close.
  void Reopen() {
    database.DataBase().Open();
    database.OpenTables();
  }

  ombrel::test::TempDir folder;
  AgendaDatabase database;
};

// A data folder ("Documents/Calendrier Ombrel/") below a temporary root
// that holds the special folders, message boxes logged, and the window's
// database with its reader; the data folder is made, the database is not.
struct DataFolderFixture {
  DataFolderFixture() { QDir().mkpath(dataFolder); }

  ombrel::test::MessageLog messages;
  ombrel::test::TempDir root;
  QString rootPath = QString::fromStdString(root.path().string());
  platform::FixedFolders folders{rootPath};
  QString dataFolder = rootPath + "/Documents/Calendrier Ombrel/";
  QString databasePath = dataFolder + "Jours.edb";
  AgendaDatabase database;
  CursorAgenda reader{database};
};

}  // namespace ombrel::agenda::test
