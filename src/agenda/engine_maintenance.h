#pragma once

#include <string>

namespace ombrel::engine {
class TVelaDatabase;
}

namespace ombrel::agenda {

// The engine's database backup as the bootstrap calls it.
class EngineMaintenance {
 public:
  // BackupDatabase to fileName; false when no copy was written.
  static bool Backup(engine::TVelaDatabase& database, const std::string& fileName);
};

}  // namespace ombrel::agenda
