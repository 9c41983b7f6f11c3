#pragma once

#include "command.h"

namespace ombrel::edbtool {

// Commands on the database layer.
// repair: RepairDatabase with corrupted files and tables deleted; prints the
// log, then "repaired" (exit 0) or "not repaired" (exit 1).
int RepairCommand(const Invocation& invocation);
// compact: CompactDatabase; prints the log, then "compacted" or "not compacted".
int CompactCommand(const Invocation& invocation);

}  // namespace ombrel::edbtool
