/*
 * Runs repair and compact through a TVelaDatabase component pointed at the file. Prepare must run
 * first: it rejects a missing file and names and configures the component. Each command prints the
 * operation's log and then its verdict, and returns 0 only when the operation succeeded
 * completely.
 */
#include "database_commands.h"

#include <ostream>

#include "engine/access/vela_database.h"
#include "platform/file.h"

namespace ombrel::edbtool {
namespace {

void PrintLog(const Invocation& call, const std::string& log) {
  call.out << log;
  // Ends a log that lacks a final line break with CRLF, so the verdict starts on a line of its
  // own.
  if (!log.empty() && log.back() != '\n') call.out << "\r\n";
}

// A database component on the file, disconnected, as the maintenance
// operations want it.
void Prepare(engine::TVelaDatabase& database, const std::string& file) {
  // Thrown before the database is touched, so a missing path is never created; Run reports it with
  // exit 1.
  if (!platform::File::Exists(file)) throw std::runtime_error("cannot open '" + file + "'");
  database.SetDatabaseName("EDBTOOL");
  database.SetDatabaseFileName(file);
  database.SetKeepConnection(false);
}

}  // namespace

int RepairCommand(const Invocation& call) {
  engine::TVelaDatabase database;
  Prepare(database, call.args[0]);
  std::string log;
  bool repaired = false;
  try {
    repaired = database.RepairDatabase(log, true);
  } catch (const std::exception& error) {
    PrintLog(call, log);
    const engine::TRepairReport& report = database.LastRepair();
    call.out << "nothing could be recovered: " << error.what() << "\n";
    if (!report.damagedCopy.empty()) call.out << "the file is kept as \"" << report.damagedCopy << "\"\n";
    return 1;
  }
  PrintLog(call, log);
  const engine::TRepairReport& report = database.LastRepair();
  if (!repaired) {
    call.out << "not repaired\n";
    return 1;
  }
  if (report.LostNothing()) {
    call.out << "repaired\n";
    return 0;
  }
  int lost = 0;
  // Adds up the records lost across every table for the summary line.
  for (const engine::TTableRepairCount& table : report.tables) lost += table.Lost();
  call.out << "repaired with losses: " << lost << " record(s) lost, " << report.damagedPages
           << " damaged page(s), " << report.lostEntries << " lost directory entry(ies)\n";
  return 1;
}

int CompactCommand(const Invocation& call) {
  engine::TVelaDatabase database;
  Prepare(database, call.args[0]);
  std::string log;
  const bool compacted = database.CompactDatabase(log);
  PrintLog(call, log);
  call.out << (compacted ? "compacted" : "not compacted") << "\n";
  return compacted ? 0 : 1;
}

}  // namespace ombrel::edbtool
