// The agenda's salvage on a real agenda file with one page damaged in each
// kind of file it holds: every task and day that did not lie on that page
// comes back as it was, and the agenda opens with its indexes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>
#include <map>
#include <set>

#include "agenda/agenda_database.h"
#include "agenda/agenda_salvage.h"
#include "agenda_fixture.h"
#include "app/legend.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_abstract_file.h"
#include "engine/table/vela_data_manager.h"
#include "support/temp_dir.h"

namespace ombrel::agenda {
namespace {

using namespace ombrel::engine;

constexpr int kTasks = 300;
constexpr int kDays = 120;
constexpr double kFirstDay = 40179;  // 1 January 2010
constexpr int64_t kPartHeader = 280;

struct Task {
  double quand, heure;
  std::string texte;
  int couleur, alarme, termine, progId;
  bool operator==(const Task&) const = default;
};

Task TaskNumber(int i) {
  return {kFirstDay + i % kDays, (i % 48) / 48.0, ToStoredText(QStringLiteral("Tâche n°%1").arg(i)),
          static_cast<int>(app::kLegendColours[static_cast<size_t>(i % 20)]), i % 4 == 0 ? 10 : -1, i % 3 == 0,
          i + 1};
}

std::string DayTitle(int d) { return ToStoredText(QStringLiteral("Saint n°%1").arg(d)); }

void CreateAgenda(const std::string& path) {
  test::AgendaFixture::CreateEmptyDatabase(path);
  TVelaDatabase database;
  database.SetDatabaseName("MAKE");
  database.SetDatabaseFileName(path);
  database.Open();
  TVelaTable table;
  table.SetDatabaseName("MAKE");
  table.SetTableName("JOUR");
  table.Open();
  for (int d = 0; d < kDays; ++d) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(kFirstDay + d);
    table.FieldByName("titre").SetAsString(DayTitle(d));
    table.FieldByName("ferie").SetAsInteger(d % 4);
    table.Post();
  }
  table.Close();
  table.SetTableName("TACHE");
  table.Open();
  for (int i = 0; i < kTasks; ++i) {
    const Task task = TaskNumber(i);
    table.Append();
    table.FieldByName("quand").SetAsDateTime(task.quand);
    table.FieldByName("heure").SetAsDateTime(task.heure);
    table.FieldByName("texte").SetAsString(task.texte);
    table.FieldByName("couleur").SetAsInteger(task.couleur);
    table.FieldByName("alarme").SetAsInteger(task.alarme);
    table.FieldByName("termine").SetAsInteger(task.termine);
    table.FieldByName("prog_id").SetAsInteger(task.progId);
    table.Post();
  }
}

// Where a file of the container lies, and the records of its table.
struct FilePlace {
  std::vector<int32_t> mapPages;
  std::vector<int32_t> dataPages;
  int64_t dataStart = 0;
  int64_t recordSize = 0;
};

FilePlace PlaceOf(const std::string& path, const std::string& file, const std::string& table) {
  FilePlace place;
  {
    TVSingleFileSystem container(path, -1, 8, 4096, {}, {}, {}, false, kModeContainerReadOnly);
    const auto& maps = container.PageMaps().GetMaps(container.Directory().ReadItem(container.Directory().Find(file)));
    place.mapPages = maps.mapPages;
    place.dataPages = maps.dataPages;
  }
  TVelaDatabase database;
  database.SetDatabaseName("PLACE");
  database.SetDatabaseFileName(path);
  database.Open();
  TVelaTable cursor;
  cursor.SetDatabaseName("PLACE");
  cursor.SetTableName(table);
  cursor.Open();
  place.dataStart = cursor.DataManager()->Layout().dataStart;
  place.recordSize = cursor.DataManager()->Layout().recordSize;
  return place;
}

int32_t DirectoryPage(const std::string& path) {
  TVSingleFileSystem container(path, -1, 8, 4096, {}, {}, {}, false, kModeContainerReadOnly);
  return container.Directory().DirPages().front();
}

// Record numbers with a byte on data page k of their table's file.
std::set<int> RecordsOnPage(const FilePlace& place, int k, int count) {
  const int64_t dataSize = 4096 - 32;
  std::set<int> records;
  for (int r = 0; r < count; ++r) {
    const int64_t start = place.dataStart + r * place.recordSize;
    if (start < (k + 1) * dataSize && start + place.recordSize > k * dataSize) records.insert(r);
  }
  return records;
}

void DamagePage(const std::string& path, int32_t pageNo, bool zero) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  const int64_t at = kPartHeader + int64_t(pageNo) * 4096;
  if (zero) {
    const std::string zeros(4096, '\0');
    file.seekp(at);
    file.write(zeros.data(), 4096);
    return;
  }
  for (int64_t offset : {40, 1000, 3000}) {  // in the data area: the checksum fails
    file.seekg(at + offset);
    char byte = 0;
    file.get(byte);
    file.seekp(at + offset);
    file.put(static_cast<char>(byte ^ 0x5A));
  }
}

class AgendaSalvageTest : public ::testing::Test {
 protected:
  // What the agenda holds after the salvage: tasks by number (their text
  // names them), days by their offset from the first day.
  void ReadBack(std::map<int, Task>& tasks, std::map<int, std::string>& days) {
    AgendaDatabase database;
    database.DataBase().SetDatabaseFileName(path_);
    database.DataBase().Open();
    database.OpenTables();  // both indexes of the schema are there
    database.ReadEveryRecord();
    TVelaTable& task = database.tableTacheAlarmeBis();
    for (task.First(); !task.Eof(); task.Next()) {
      const std::string texte = task.FieldByName("texte").AsString();
      const int i = std::atoi(texte.c_str() + texte.find_last_of("\xB0") + 1);
      tasks[i] = {task.FieldByName("quand").AsDateTime(), task.FieldByName("heure").AsDateTime(), texte,
                  task.FieldByName("couleur").AsInteger(), task.FieldByName("alarme").AsInteger(),
                  task.FieldByName("termine").AsInteger(), task.FieldByName("prog_id").AsInteger()};
    }
    TVelaTable& day = database.tableJour();
    for (day.First(); !day.Eof(); day.Next())
      days[static_cast<int>(day.FieldByName("quand").AsDateTime() - kFirstDay)] = day.FieldByName("titre").AsString();
  }

  ombrel::test::TempDir folder_;
  std::string path_ = folder_.file("Jours.edb");
};

TEST_F(AgendaSalvageTest, OnePageDamagedInAnyFileLosesOnlyTheRecordsOnIt) {
  CreateAgenda(path_);
  const FilePlace tache = PlaceOf(path_, "TACHE.dat", "TACHE");
  const FilePlace jour = PlaceOf(path_, "JOUR.dat", "JOUR");
  const FilePlace tacheIndex = PlaceOf(path_, "TACHE.idx", "TACHE");
  const FilePlace jourIndex = PlaceOf(path_, "JOUR.idx", "JOUR");
  ASSERT_GT(tache.dataPages.size(), 3u);
  ASSERT_GT(jour.dataPages.size(), 2u);
  const int32_t directory = DirectoryPage(path_);
  std::string pristine;
  {
    std::ifstream in(path_, std::ios::binary);
    pristine.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    int32_t page;
    std::set<int> lostTasks;  // records on the page
    std::set<int> lostDays;
  } cases[] = {
      {"TACHE.dat header page", tache.dataPages[0], RecordsOnPage(tache, 0, kTasks), {}},
      {"TACHE.dat records page", tache.dataPages[2], RecordsOnPage(tache, 2, kTasks), {}},
      {"TACHE.dat map page", tache.mapPages[0], {}, {}},
      {"TACHE.idx page", tacheIndex.dataPages[0], {}, {}},
      {"JOUR.dat header page", jour.dataPages[0], {}, RecordsOnPage(jour, 0, kDays)},
      {"JOUR.dat records page", jour.dataPages[1], {}, RecordsOnPage(jour, 1, kDays)},
      {"JOUR.idx page", jourIndex.dataPages[0], {}, {}},
      {"directory page", directory, {}, {}},
      {"free-space page (PFS)", 1, {}, {}},
      {"allocation page (GAM)", 2, {}, {}},
  };
  for (const Case& c : cases) {
    for (bool zero : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (zero ? ", zeroed" : ", flipped bytes"));
      { std::ofstream(path_, std::ios::binary | std::ios::trunc) << pristine; }
      DamagePage(path_, c.page, zero);
      TVelaDatabase database;
      database.SetDatabaseName("SALVAGE");
      database.SetDatabaseFileName(path_);
      const AgendaSalvage::Outcome outcome = AgendaSalvage::Run(database);
      EXPECT_NE(outcome.result, AgendaSalvage::Result::kNotAnAgenda) << outcome.log;
      EXPECT_EQ(outcome.taches.kept + outcome.taches.lost, kTasks) << outcome.log;
      std::map<int, Task> tasks;
      std::map<int, std::string> days;
      ASSERT_NO_THROW(ReadBack(tasks, days)) << outcome.log;
      for (int i = 0; i < kTasks; ++i) {
        if (!c.lostTasks.contains(i)) {
          EXPECT_EQ(tasks[i], TaskNumber(i)) << "task " << i << "\n" << outcome.log;
        }
      }
      for (int d = 0; d < kDays; ++d) {
        if (!c.lostDays.contains(d)) {
          EXPECT_EQ(days[d], DayTitle(d)) << "day " << d;
        }
      }
      for (const QString& name : QDir(QString::fromStdString(folder_.path().string())).entryList(QDir::Files))
        if (name.contains("-damaged-")) QFile::remove(QString::fromStdString(folder_.file(name.toStdString())));
    }
  }
}

}  // namespace
}  // namespace ombrel::agenda
