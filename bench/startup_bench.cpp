// Start-up of the agenda's data on a Jours.edb of 100,000 tasks of which
// 1,000 are blank: the database bootstrap (open, four cursors, upgrade
// check) and the compaction of the blank tasks, against reading the whole
// file once with cat in the same run. Prints the ratio (target <= 3).
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "agenda/agenda_database.h"
#include "agenda/agenda_schema.h"
#include "agenda/database_bootstrap.h"
#include "app/date_helpers.h"
#include "engine/access/field.h"
#include "platform/qt/folders.h"

namespace {

using namespace ombrel;

constexpr int kTasks = 100000;
constexpr int kBlank = 1000;
constexpr int kRuns = 3;

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void CreateAgenda(const std::string& path) {
  engine::TVelaDatabase database;
  database.SetDatabaseName("BENCH");
  database.SetDatabaseFileName(path);
  database.CreateDatabase();
  database.Open();
  agenda::AgendaSchema::CreateTables("BENCH");
  engine::TVelaTable jour;
  jour.SetDatabaseName("BENCH");
  jour.SetTableName("JOUR");
  jour.Open();
  const app::DateValue first = app::EncodeDate(2015, 1, 1);
  // Ten years of JOUR records from 2015-01-01, with every thirtieth day a holiday.
  for (int d = 0; d < 3650; ++d) {
    jour.Append();
    jour.FieldByName("quand").SetAsDateTime(first + d);
    jour.FieldByName("titre").SetAsString("Saint du jour " + std::to_string(d));
    jour.FieldByName("ferie").SetAsInteger(d % 30 == 0 ? 1 : 0);
    jour.Post();
  }
  engine::TVelaTable tache;
  tache.SetDatabaseName("BENCH");
  tache.SetTableName("TACHE");
  tache.Open();
  for (int i = 0; i < kTasks; ++i) {
    // i % 100 == 7 picks i = 7, 107, ..., 99907, giving exactly kBlank = 1000 blank tasks spread
    // evenly.
    const bool blank = i % (kTasks / kBlank) == 7;
    tache.Append();
    // Tasks cycle over the same 3650 days, and heure cycles over the 96 quarter-hour slots of a
    // day.
    tache.FieldByName("quand").SetAsDateTime(first + i % 3650);
    tache.FieldByName("heure").SetAsDateTime((i % 96) / 96.0);
    tache.FieldByName("texte").SetAsString(blank ? "" : "Rendez-vous numéro " + std::to_string(i));
    tache.FieldByName("couleur").SetAsInteger(255);
    // Every third task gets alarm 5; the others get -1.
    tache.FieldByName("alarme").SetAsInteger(i % 3 == 0 ? 5 : -1);
    tache.FieldByName("termine").SetAsInteger(0);
    // prog_id copies whatever the record's id field holds at this point, before Post.
    tache.FieldByName("prog_id").SetAsInteger(tache.FieldByName("id").AsInteger());
    tache.Post();
  }
  tache.Close();
  jour.Close();
  database.Close();
}

}  // namespace

int main() {
  // QTemporaryDir removes the folder, including the base file and the data copy, when main
  // returns.
  QTemporaryDir root;
  const QString base = root.filePath("base.edb");
  const QString dataFolder = root.filePath("data") + "/";
  QDir().mkpath(dataFolder);
  qputenv("OMBREL_TEST_MESSAGES", root.filePath("messages.txt").toUtf8());
  std::printf("building %d tasks (%d blank)...\n", kTasks, kBlank);
  // The base file is built only once; each run starts from a copy of it.
  CreateAgenda(base.toStdString());
  const platform::FixedFolders folders(root.path());

  double bestStartup = 1e9;
  double bestCat = 1e9;
  int removed = 0;
  for (int run = 0; run < kRuns; ++run) {
    // Each run needs a fresh copy, because compaction changes the file and a second run would find
    // no blank tasks.
    QFile::remove(dataFolder + "Jours.edb");
    QFile::copy(base, dataFolder + "Jours.edb");
    const std::string cat = "cat '" + (dataFolder + "Jours.edb").toStdString() + "' > /dev/null";
    auto start = std::chrono::steady_clock::now();
    // cat runs through the shell, so its time includes starting the processes. If cat fails, the
    // benchmark ends with 1.
    if (std::system(cat.c_str()) != 0) return 1;
    bestCat = std::min(bestCat, Seconds(start));

    agenda::AgendaDatabase database;
    // One clock start covers both steps: opened is the bootstrap alone, and the time after it up
    // to each later read is compaction.
    start = std::chrono::steady_clock::now();
    agenda::DatabaseBootstrap bootstrap(database, dataFolder, folders);
    if (bootstrap.Run() != agenda::DatabaseBootstrap::Outcome::kReady) return 1;
    const double opened = Seconds(start);
    // removed keeps only the last run's count, and that is the count the summary prints.
    removed = database.CompactBlankTasks();
    std::printf("  run %d: bootstrap %.1f ms, compaction %.1f ms\n", run, opened * 1000, (Seconds(start) - opened) * 1000);
    // The best total is compared with the best cat, each minimum taken separately across runs.
    bestStartup = std::min(bestStartup, Seconds(start));
    database.Close();
  }
  std::printf("start-up (bootstrap + compaction of %d blank tasks): %.1f ms, cat of the file: %.1f ms, "
              "ratio %.2f (target <= 3)\n",
              removed, bestStartup * 1000, bestCat * 1000, bestStartup / bestCat);
  return 0;
}
