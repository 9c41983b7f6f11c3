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
#include "agenda/cursor_agenda.h"
#include "agenda_fixture.h"
#include "app/legend.h"
#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_abstract_file.h"
#include "engine/table/vela_data_manager.h"
#include "support/temp_dir.h"

namespace ombrel::agenda {
namespace {

using namespace ombrel::engine;

// 300 tasks over 120 days with quand = kFirstDay + i % 120, so day d holds tasks d, d + 120 and d
// + 240 where they are below 300: days 0 to 59 get three tasks and days 60 to 119 get two.
constexpr int kTasks = 300;
constexpr int kDays = 120;
constexpr double kFirstDay = 40179;  // 1 January 2010
// Bytes before page 0 in the file: DamagePage finds page n at 280 + n * 4096, and the bootstrap
// test uses the same offset.
constexpr int64_t kPartHeader = 280;

// Task i (its own series: prog_id 0 is stored as its id, i + 1).
TaskRow TaskNumber(int i) {
  // Every field is derived from i, so the expected task can be rebuilt without being stored. For i
  // = 5: quand = kFirstDay + 5, heure = 5/48, alarme -1 (5 % 4 ≠ 0), not done (5 % 3 ≠ 0). Task 0
  // has alarme 10 and is done. Colours cycle over the first 20 legend colours.
  TaskRow task;
  task.quand = kFirstDay + i % kDays;
  task.heure = (i % 48) / 48.0;
  task.texte = QStringLiteral("Tâche n°%1").arg(i);
  task.couleur = app::kLegendColours[static_cast<size_t>(i % 20)];
  task.alarme = i % 4 == 0 ? 10 : -1;
  task.termine = i % 3 == 0;
  return task;
}

// Compares each field with TaskNumber(i); the prog_id check holds only if the salvage keeps the
// ids the store gave when the agenda was made.
bool SameTask(const TaskRow& task, int i) {
  const TaskRow expected = TaskNumber(i);
  return task.quand == expected.quand && task.heure == expected.heure && task.texte == expected.texte &&
         task.couleur == expected.couleur && task.alarme == expected.alarme && task.termine == expected.termine &&
         task.prog_id == i + 1;
}

QString DayTitle(int d) { return QStringLiteral("Saint n°%1").arg(d); }

// Builds the agenda through the program's own cursors: days first, with ferie cycling 0 to 3, then
// the tasks through CursorAgenda::AppendTask, so they are stored as the application stores them.
void CreateAgenda(const std::string& path) {
  test::AgendaFixture::CreateEmptyDatabase(path);
  AgendaDatabase database;
  database.DataBase().SetDatabaseFileName(path);
  database.DataBase().Open();
  database.OpenTables();
  TVelaTable& jour = database.tableJour();
  for (int d = 0; d < kDays; ++d) {
    jour.Append();
    jour.FieldByName("quand").SetAsDateTime(kFirstDay + d);
    jour.FieldByName("titre").SetAsString(ToStoredText(DayTitle(d)));
    jour.FieldByName("ferie").SetAsInteger(d % 4);
    jour.Post();
  }
  CursorAgenda store(database);
  for (int i = 0; i < kTasks; ++i) store.AppendTask(TaskNumber(i));
}

// Where a file of the container lies, and the records of its table.
struct FilePlace {
  // Page numbers in the container of the file's page maps and data pages; the cases damage one of
  // them.
  std::vector<int32_t> mapPages;
  std::vector<int32_t> dataPages;
  // From the table's data layout: the byte where record 0 starts and the size of one record, both
  // used by RecordsOnPage.
  int64_t dataStart = 0;
  int64_t recordSize = 0;
};

// The braces end the read-only container's life before the engine opens the same file. For an
// index file, table names the table whose layout is read; only its pages are used.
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

// Two kinds of damage: the whole page written as zeros, or three bytes flipped with 0x5A. Each
// byte is read before it is written, since the flip needs its old value.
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
  // names them), day titles by their offset from the first day.
  void ReadBack(std::map<int, TaskRow>& tasks, std::map<int, QString>& days) {
    // Opens a new AgendaDatabase on the salvaged file, so the check goes through the same opening
    // the program uses. Reading every record fails loudly if the salvage left a bad page behind.
    AgendaDatabase database;
    database.DataBase().SetDatabaseFileName(path_);
    database.DataBase().Open();
    database.OpenTables();  // both indexes of the schema are there
    database.ReadEveryRecord();
    CursorAgenda store(database);
    for (int d = 0; d < kDays; ++d) {
      // The task number is the text after the last '°', so "Tâche n°42" lands at key 42. A day
      // with no record is left out of days, and days[d] then yields an empty title.
      for (const TaskRow& task : store.TasksOf(kFirstDay + d)) tasks[task.texte.section(u'°', -1).toInt()] = task;
      if (const auto day = store.Day(kFirstDay + d)) days[d] = day->titre;
    }
  }

  ombrel::test::TempDir folder_;
  std::string path_ = folder_.file("Jours.edb");
};

// For each page and both kinds of damage, the pristine file is restored, damaged, salvaged and
// read back. Only records with a byte on the damaged page may go missing; damage to map, index,
// directory, PFS or GAM pages must cost nothing.
TEST_F(AgendaSalvageTest, OnePageDamagedInAnyFileLosesOnlyTheRecordsOnIt) {
  CreateAgenda(path_);
  const FilePlace tache = PlaceOf(path_, "TACHE.dat", "TACHE");
  const FilePlace jour = PlaceOf(path_, "JOUR.dat", "JOUR");
  const FilePlace tacheIndex = PlaceOf(path_, "TACHE.idx", "TACHE");
  const FilePlace jourIndex = PlaceOf(path_, "JOUR.idx", "JOUR");
  // These guarantee that dataPages[2] of TACHE.dat and dataPages[1] of JOUR.dat exist for the
  // cases below.
  ASSERT_GT(tache.dataPages.size(), 3u);
  ASSERT_GT(jour.dataPages.size(), 2u);
  const int32_t directory = DirectoryPage(path_);
  // The undamaged bytes, written back before every case so that no damage or salvage carries over.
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
      // Every task is counted once, as kept or as lost, whatever page was hit.
      EXPECT_EQ(outcome.taches.kept + outcome.taches.lost, kTasks) << outcome.log;
      std::map<int, TaskRow> tasks;
      std::map<int, QString> days;
      ASSERT_NO_THROW(ReadBack(tasks, days)) << outcome.log;
      for (int i = 0; i < kTasks; ++i) {
        // Lost tasks are not checked: depending on the damage, some may still come back.
        if (!c.lostTasks.contains(i)) {
          EXPECT_TRUE(tasks.contains(i) && SameTask(tasks[i], i)) << "task " << i << "\n" << outcome.log;
        }
      }
      for (int d = 0; d < kDays; ++d) {
        if (!c.lostDays.contains(d)) {
          EXPECT_EQ(days[d], DayTitle(d)) << "day " << d;
        }
      }
      // Removes the copies of the damaged file that the salvage keeps, so later cases start in an
      // otherwise empty folder.
      for (const QString& name : QDir(QString::fromStdString(folder_.path().string())).entryList(QDir::Files))
        if (name.contains("-endommage-")) QFile::remove(QString::fromStdString(folder_.file(name.toStdString())));
    }
  }
}

}  // namespace
}  // namespace ombrel::agenda
