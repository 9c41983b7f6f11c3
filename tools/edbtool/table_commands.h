#pragma once

#include <ostream>
#include <string>

#include "command.h"

namespace ombrel::edbtool {

// Commands on the tables inside a container: tables, schema, dump, load.
int TablesCommand(const Invocation& invocation);
int SchemaCommand(const Invocation& invocation);
int DumpCommand(const Invocation& invocation);
int LoadCommand(const Invocation& invocation);

// The table part of `check`: opens every table of the container read-only
// and prints one line per problem (CheckTableConsistency). Returns the
// number of problems.
int CheckTables(const std::string& path, const std::string& password, std::ostream& out);

// The name of a field type code ("ftString"), or "type N" for others.
std::string FieldTypeName(int type);

}  // namespace ombrel::edbtool
