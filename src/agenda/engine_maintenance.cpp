/*
 * Hands the backup straight to the database's BackupDatabase and returns its answer.
 */
#include "agenda/engine_maintenance.h"

#include "engine/access/vela_database.h"

namespace ombrel::agenda {

bool EngineMaintenance::Backup(engine::TVelaDatabase& database, const std::string& fileName) {
  return database.BackupDatabase(fileName);
}

}  // namespace ombrel::agenda
