#include "engine/access/vela_database.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {

bool TVelaDatabase::RepairDatabase(std::string& log, bool /*deleteCorrupted*/) {
  log.clear();
  throw EngineError("TVelaDatabase.RepairDatabase - not implemented yet");
}

bool TVelaDatabase::CompactDatabase(std::string& log) {
  log.clear();
  throw EngineError("TVelaDatabase.CompactDatabase - not implemented yet");
}

bool TVelaDatabase::BackupDatabase(const std::string& /*fileName*/) {
  throw EngineError("TVelaDatabase.BackupDatabase - not implemented yet");
}

}  // namespace ombrel::engine
