#pragma once

#include "command.h"

namespace ombrel::edbtool {

// Commands on the container layer: check, ls, cat, put, rm, backup.
int CheckCommand(const Invocation& invocation);
int ListCommand(const Invocation& invocation);
int CatCommand(const Invocation& invocation);
int PutCommand(const Invocation& invocation);
int RemoveCommand(const Invocation& invocation);
int BackupCommand(const Invocation& invocation);

}  // namespace ombrel::edbtool
