// Crash campaign: a writer process appends tasks to an agenda-shaped
// Jours.edb and is killed (SIGKILL) after a random delay; then, in a fresh
// process, the file is opened and read; on failure RepairDatabase (as the
// agenda does, DeleteCorrupted false) and a second reading. Counts how often
// the file opens, is repaired, is lost, and how many of the tasks the writer
// had posted survive, and how many of those posted more than two seconds
// before the kill are missing.
//
// usage: bench_crash FOLDER ROUNDS [SEED] [TASKS]
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "campaign_support.h"

namespace {

using namespace ombrel::campaign;
namespace fs = std::filesystem;

// Milliseconds of the monotonic clock, shared by writer and parent.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// What the writer reports after each Post: the posted count and when.
struct Posted {
  int count;
  int64_t atMs;
};

// Reads the writer's reports until untilMs (monotonic), or with -1 until the
// pipe is closed.
void Drain(int fd, std::vector<Posted>& reports, int64_t untilMs) {
  for (;;) {
    int timeout = -1;
    if (untilMs >= 0) {
      const int64_t left = untilMs - NowMs();
      if (left <= 0) return;
      timeout = static_cast<int>(left);
    }
    pollfd poll_fd{fd, POLLIN, 0};
    if (poll(&poll_fd, 1, timeout) <= 0) continue;
    Posted value{};
    const ssize_t n = read(fd, &value, sizeof value);
    if (n == sizeof value) {
      reports.push_back(value);
    } else if (n <= 0) {
      if (untilMs < 0) return;
      // The writer ended early: wait out the time without busy looping.
      usleep(static_cast<useconds_t>(std::max<int64_t>(0, untilMs - NowMs()) * 1000));
      return;
    }
  }
}

// Appends tasks without end; each posted count goes to the pipe with the
// moment its Post returned.
[[noreturn]] void Writer(const std::string& file, int pipeOut) {
  try {
    TVelaDatabase database;
    database.SetDatabaseName("W");
    database.SetDatabaseFileName(file);
    database.Open();
    TVelaTable table;
    table.SetDatabaseName("W");
    table.SetTableName("TACHE");
    table.Open();
    for (int i = 0;; ++i) {
      table.Append();
      table.FieldByName("quand").SetAsDateTime(40179 + i % 365);
      table.FieldByName("heure").SetAsDateTime(40179 + i % 365 + 0.5);
      table.FieldByName("texte").SetAsString("écrite " + std::to_string(i));
      table.FieldByName("couleur").SetAsInteger(255);
      table.FieldByName("alarme").SetAsInteger(-1);
      table.FieldByName("termine").SetAsInteger(0);
      table.FieldByName("prog_id").SetAsInteger(0);
      table.Post();
      const Posted posted{i + 1, NowMs()};
      if (write(pipeOut, &posted, sizeof posted) != sizeof posted) _exit(3);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "writer: %s\n", error.what());
  }
  _exit(4);
}

// 0 opened, 1 repaired, 2 lost; the task count through the pipe.
int Check(const std::string& file, int pipeOut) {
  int tasks = ReadAll(file);
  int outcome = 0;
  if (tasks < 0) {
    RepairFileDatabase(file, false);
    tasks = ReadAll(file);
    outcome = tasks >= 0 ? 1 : 2;
  }
  const int count = std::max(tasks, 0);
  if (write(pipeOut, &count, sizeof count) != sizeof count) return 3;
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s FOLDER ROUNDS [SEED] [TASKS]\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1];
  const int rounds = std::atoi(argv[2]);
  std::mt19937 random(argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1u);
  const int baseTasks = argc > 4 ? std::atoi(argv[4]) : 5000;
  fs::create_directories(folder);
  const std::string base = (folder / "base.edb").string();
  fs::remove(base);
  CreateAgenda(base, baseTasks);
  const std::string file = (folder / "Jours.edb").string();
  int opened = 0, repaired = 0, lost = 0, crashed = 0, writerFailed = 0;
  double keptShare = 0;
  int64_t postedTotal = 0;
  int64_t oldPostedTotal = 0;   // posted more than two seconds before the kill
  int64_t oldMissingTotal = 0;  // of those, missing from the file
  int roundsWithOldMissing = 0;
  for (int round = 0; round < rounds; ++round) {
    fs::remove(file);
    fs::copy_file(base, file);
    int fds[2];
    if (pipe(fds) != 0) return 1;
    const pid_t writer = fork();
    if (writer == 0) {
      close(fds[0]);
      Writer(file, fds[1]);
    }
    close(fds[1]);
    // Between 0.02 and 4.5 seconds, so that many rounds have tasks posted
    // more than two seconds before the kill. The pipe is drained meanwhile:
    // a full pipe would block the writer and stop its posts.
    std::vector<Posted> reports;
    const int64_t killAtMs = NowMs() + 20 + static_cast<int64_t>(random() % 4480);
    Drain(fds[0], reports, killAtMs);
    kill(writer, SIGKILL);
    const int64_t killedAtMs = NowMs();
    Drain(fds[0], reports, -1);
    int posted = 0, postedOld = 0;
    for (const Posted& value : reports) {
      posted = value.count;
      if (value.atMs <= killedAtMs - 2000) postedOld = value.count;
    }
    close(fds[0]);
    postedTotal += posted;
    int status = 0;
    waitpid(writer, &status, 0);
    if (WIFEXITED(status)) ++writerFailed;
    if (pipe(fds) != 0) return 1;
    const pid_t checker = fork();
    if (checker == 0) {
      close(fds[0]);
      _exit(Check(file, fds[1]));
    }
    close(fds[1]);
    int tasks = 0;
    const bool got = read(fds[0], &tasks, sizeof tasks) == sizeof tasks;
    close(fds[0]);
    waitpid(checker, &status, 0);
    if (!WIFEXITED(status) || !got) {
      ++crashed;
      continue;
    }
    const int outcome = WEXITSTATUS(status);
    if (outcome == 0) ++opened;
    if (outcome == 1) ++repaired;
    if (outcome == 2) ++lost;
    if (outcome != 2 && posted > 0) keptShare += std::min(1.0, std::max(0.0, double(tasks - baseTasks) / posted));
    if (outcome != 2 && posted == 0) keptShare += 1;
    const int oldMissing = outcome == 2 ? postedOld : std::max(0, postedOld - (tasks - baseTasks));
    oldPostedTotal += postedOld;
    oldMissingTotal += oldMissing;
    if (oldMissing > 0) ++roundsWithOldMissing;
  }
  std::printf("rounds %d  opened %d  repaired %d  lost %d  reader crashes %d  writer errors %d\n", rounds, opened,
              repaired, lost, crashed, writerFailed);
  const int usable = opened + repaired;
  std::printf("tasks posted by the writer before the kill, on average: %.0f\n",
              rounds > 0 ? static_cast<double>(postedTotal) / rounds : 0.0);
  std::printf("share of the killed writer's posted tasks kept, on average: %.1f%% (over %d usable files)\n",
              usable > 0 ? 100.0 * keptShare / usable : 0.0, usable);
  std::printf("tasks posted more than two seconds before the kill: %lld, missing from the file: %lld (%d rounds)\n",
              static_cast<long long>(oldPostedTotal), static_cast<long long>(oldMissingTotal), roundsWithOldMissing);
  return crashed == 0 ? 0 : 1;
}
