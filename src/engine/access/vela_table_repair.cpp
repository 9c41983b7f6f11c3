#include "engine/access/vela_table.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {

bool TVelaTable::RepairTable(std::string& log) {
  log.clear();
  throw EngineError("TVelaTable.RepairTable - not implemented yet");
}

}  // namespace ombrel::engine
