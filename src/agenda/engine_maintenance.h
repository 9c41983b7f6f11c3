#pragma once

#include <string>

namespace ombrel::engine {
class TVelaDatabase;
}

namespace ombrel::agenda {

// The engine's database repair and backup as the bootstrap calls them.
class EngineMaintenance {
 public:
  // RepairDatabase with DeleteCorrupted false; the log is appended to.
  static bool Repair(engine::TVelaDatabase& database, std::string& log);
  // BackupDatabase to fileName; false when no copy was written.
  static bool Backup(engine::TVelaDatabase& database, const std::string& fileName);
};

}  // namespace ombrel::agenda
