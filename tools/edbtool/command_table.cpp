/*
 * Holds edbtool's command table and the dispatcher that runs one command from argv-style
 * arguments. Commands builds the table once; Run looks up the first argument by exact name, checks
 * the argument count against the entry's bounds and calls its function with an Invocation that
 * holds the remaining arguments and the caller's streams. Usage errors and unknown or missing
 * commands print help and return 2, and a std::exception thrown by a command becomes a message and
 * exit 1.
 */
#include <ostream>

#include "command.h"
#include "container_commands.h"
#include "database_commands.h"
#include "table_commands.h"

namespace ombrel::edbtool {

// Add a command: write its function in a source file of its own (tables,
// schema, dump ...), declare it in a header and list it here.
const std::vector<Command>& Commands() {
  // A function-local static, built on the first call and shared by every later one. The bounds
  // count arguments after the command name: dump's 12 is FILE and TABLE plus --index, --filter,
  // --locate and --password with their values and the two bare flags (2 + 8 + 2).
  static const std::vector<Command> commands = {
      {"check", "FILE [--password PW]",
       "verify headers, page checksums, directory, page maps, free-space maps, then every table", 1, 3, CheckCommand},
      {"ls", "FILE", "list every file and folder: path, size, attributes", 1, 1, ListCommand},
      {"cat", "FILE NAME", "write the named file's bytes to standard output", 2, 2, CatCommand},
      {"put", "FILE NAME", "store standard input as the named file (creates container and folders)", 2, 2, PutCommand},
      {"rm", "FILE NAME", "delete the named file (or empty folder)", 2, 2, RemoveCommand},
      {"repair", "FILE",
       "keep a copy of the file, salvage every readable page and record into a rebuilt container; prints the log "
       "(exit 1 when anything was lost)",
       1, 1, RepairCommand},
      {"compact", "FILE", "rebuild the container without its free space; prints the log", 1, 1, CompactCommand},
      {"backup", "FILE TARGET", "copy the container into one new file", 2, 2, BackupCommand},
      {"tables", "FILE", "list the tables: name, records, fields, BLOB fields, enciphered", 1, 1, TablesCommand},
      {"schema", "FILE TABLE", "show a table's fields and indexes", 2, 2, SchemaCommand},
      {"dump",
       "FILE TABLE [--index NAME] [--filter EXPR [--case-insensitive] [--no-partial]] [--locate FIELD=VALUE] "
       "[--password PW]",
       "write a table's records as CSV", 2, 12, DumpCommand},
      {"load", "FILE TABLE [--password PW]",
       "append the records of a CSV file as dump writes it (standard input); a malformed line loads nothing", 2, 4,
       LoadCommand},
  };
  return commands;
}

namespace {

void Usage(std::ostream& err) {
  err << "usage: edbtool COMMAND ARGS...\n";
  for (const Command& command : Commands())
    err << "  edbtool " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
}

}  // namespace

int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    Usage(err);
    return 2;
  }
  for (const Command& command : Commands()) {
    // The comparison is exact and case-sensitive, and the first matching entry wins.
    if (args[0] != command.name) continue;
    // For example {"cat", "x.edb"} gives 1, below cat's minimum of 2, so Run prints cat's usage
    // line and returns 2.
    int count = static_cast<int>(args.size()) - 1;
    if (count < command.minArgs || count > command.maxArgs) {
      err << "usage: edbtool " << command.name << " " << command.usage << "\n";
      return 2;
    }
    Invocation invocation{{args.begin() + 1, args.end()}, in, out, err};
    // Only std::exception is caught here; anything else a command throws passes through Run.
    try {
      return command.run(invocation);
    } catch (const std::exception& e) {
      err << "edbtool " << command.name << ": " << e.what() << "\n";
      return 1;
    }
  }
  // Reached only when no entry matched.
  err << "edbtool: unknown command '" << args[0] << "'\n";
  Usage(err);
  return 2;
}

}  // namespace ombrel::edbtool
