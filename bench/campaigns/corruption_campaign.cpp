// Corruption campaign: builds an agenda-shaped Jours.edb, makes damaged copies
// (flipped bytes, zeroed pages, truncation) and tries on each: open and read
// every task; on failure RepairDatabase, then open and read again. Each copy
// runs in a child process so that a crash is counted, not fatal.
//
// usage: bench_corruption FOLDER COPIES [SEED] [TASKS] [DELETE_CORRUPTED]
// (DELETE_CORRUPTED 0, the agenda's choice, or 1)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"
#include "engine/table/index_header.h"

namespace {

using namespace ombrel::engine;
namespace fs = std::filesystem;

constexpr double kFirstDay = 40179;  // 1 January 2010

void CreateAgenda(const std::string& file, int tasks) {
  TVelaDatabase database;
  database.SetDatabaseName("BASE");
  database.SetDatabaseFileName(file);
  database.Open();
  TVelaTable table;
  table.SetDatabaseName("BASE");
  table.SetTableName("JOUR");
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("titre", ftString, 60);
  table.FieldDefs().Add("ferie", ftInteger);
  table.CreateIndexDefs = {{"ind_quand", "quand", "", "", ixUnique}};
  table.CreateTable();
  table.Open();
  for (int d = 0; d < 365; ++d) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(kFirstDay + d);
    table.FieldByName("titre").SetAsString("jour " + std::to_string(d));
    table.FieldByName("ferie").SetAsInteger(d % 7 == 0);
    table.Post();
  }
  table.Close();
  table.SetTableName("TACHE");
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", ftAutoInc);
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("heure", ftDateTime);
  table.FieldDefs().Add("texte", ftString, 100);
  table.FieldDefs().Add("couleur", ftInteger);
  table.FieldDefs().Add("alarme", ftInteger);
  table.FieldDefs().Add("termine", ftInteger);
  table.FieldDefs().Add("prog_id", ftInteger);
  table.CreateIndexDefs = {{"ind_heure_texte", "heure;texte", "", "", 0}};
  table.CreateTable();
  table.Open();
  for (int i = 0; i < tasks; ++i) {
    table.Append();
    table.FieldByName("quand").SetAsDateTime(kFirstDay + i % 365);
    table.FieldByName("heure").SetAsDateTime(kFirstDay + i % 365 + (i % 48) / 48.0);
    table.FieldByName("texte").SetAsString("tâche numéro " + std::to_string(i));
    table.FieldByName("couleur").SetAsInteger(255);
    table.FieldByName("alarme").SetAsInteger(-1);
    table.FieldByName("termine").SetAsInteger(i % 3 == 0);
    table.FieldByName("prog_id").SetAsInteger(table.FieldByName("id").AsInteger());
    table.Post();
  }
}

void Damage(const std::string& file, std::mt19937& random) {
  const auto size = static_cast<int64_t>(fs::file_size(file));
  std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
  const int kind = static_cast<int>(random() % 3);
  if (kind == 0) {  // a few flipped bytes
    const int count = 1 + static_cast<int>(random() % 16);
    for (int i = 0; i < count; ++i) {
      const int64_t at = static_cast<int64_t>(random() % static_cast<uint64_t>(size));
      stream.seekg(at);
      char byte = 0;
      stream.get(byte);
      stream.seekp(at);
      stream.put(static_cast<char>(byte ^ static_cast<char>(1 + random() % 255)));
    }
  } else if (kind == 1) {  // a zeroed page
    const int64_t pages = std::max<int64_t>(1, (size - 280) / 4096);
    const int64_t at = 280 + static_cast<int64_t>(random() % static_cast<uint64_t>(pages)) * 4096;
    const std::string zeros(4096, '\0');
    stream.seekp(at);
    stream.write(zeros.data(), static_cast<std::streamsize>(std::min<int64_t>(4096, size - at)));
  } else {  // truncated
    stream.close();
    fs::resize_file(file, static_cast<uint64_t>(random() % static_cast<uint64_t>(size)));
  }
}

// Opens the database and reads every task and day; the number of tasks, or
// -1 when anything fails.
int ReadAll(const std::string& file) {
  try {
    TVelaDatabase database;
    database.SetDatabaseName("CHK");
    database.SetDatabaseFileName(file);
    database.Open();
    TVelaTable days;
    days.SetDatabaseName("CHK");
    days.SetTableName("JOUR");
    days.Open();
    for (days.First(); !days.Eof(); days.Next()) days.FieldByName("titre").AsString();
    TVelaTable tasks;
    tasks.SetDatabaseName("CHK");
    tasks.SetTableName("TACHE");
    tasks.Open();
    int count = 0;
    for (tasks.First(); !tasks.Eof(); tasks.Next()) {
      tasks.FieldByName("texte").AsString();
      tasks.FieldByName("heure").AsDateTime();
      ++count;
    }
    return count;
  } catch (const std::exception& error) {
    if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  open: %s\n", error.what());
    return -1;
  }
}

// Exit codes: 0 opened as is, 1 repaired and opened, 2 not recovered. The
// surviving task count goes to the pipe.
int RunCase(const std::string& file, int pipeOut, bool deleteCorrupted) {
  int tasks = ReadAll(file);
  int outcome = 0;
  if (tasks < 0) {
    outcome = 2;
    try {
      TVelaDatabase database;
      database.SetDatabaseName("REP");
      database.SetDatabaseFileName(file);
      std::string log;
      const bool result = database.RepairDatabase(log, deleteCorrupted);
      if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  repair %d: %s\n", result, log.c_str());
    } catch (const std::exception& error) {
      if (std::getenv("CAMPAIGN_VERBOSE") != nullptr) std::fprintf(stderr, "  repair raised: %s\n", error.what());
    }
    tasks = ReadAll(file);
    if (tasks >= 0) outcome = 1;
  }
  const int survived = std::max(tasks, 0);
  if (write(pipeOut, &survived, sizeof survived) != sizeof survived) return 3;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER COPIES [SEED] [TASKS] [DELETE_CORRUPTED]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const int copies = std::atoi(argv[2]);
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u;
  const int taskCount = argc > 4 ? std::atoi(argv[4]) : 5000;
  const bool deleteCorrupted = argc > 5 && std::atoi(argv[5]) != 0;
  fs::create_directories(folder);
  const std::string base = (folder / "base.edb").string();
  fs::remove(base);
  CreateAgenda(base, taskCount);
  std::mt19937 random(seed);
  int opened = 0, repaired = 0, lost = 0, crashed = 0;
  int64_t survivedTotal = 0;
  for (int i = 0; i < copies; ++i) {
    const std::string copy = (folder / "Jours.edb").string();
    fs::remove(copy);
    fs::copy_file(base, copy);
    Damage(copy, random);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      _exit(RunCase(copy, fds[1], deleteCorrupted));
    }
    close(fds[1]);
    int survived = 0;
    const bool got = read(fds[0], &survived, sizeof survived) == sizeof survived;
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || !got) {
      ++crashed;
      fs::copy_file(copy, folder / ("crash_" + std::to_string(i) + ".edb"), fs::copy_options::overwrite_existing);
      continue;
    }
    const int outcome = WEXITSTATUS(status);
    if (outcome == 0) ++opened;
    if (outcome == 1) ++repaired;
    if (outcome == 2) ++lost;
    survivedTotal += survived;
  }
  const int finished = copies - crashed;
  std::printf("DeleteCorrupted %d\n", deleteCorrupted ? 1 : 0);
  std::printf("copies %d  opened as is %d  repaired %d  not recovered %d  crashes %d\n", copies, opened, repaired,
              lost, crashed);
  std::printf("tasks surviving on average %.1f of %d (over the %d copies that did not crash)\n",
              finished > 0 ? static_cast<double>(survivedTotal) / finished : 0.0, taskCount, finished);
  return crashed == 0 ? 0 : 1;
}
