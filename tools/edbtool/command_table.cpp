#include <ostream>

#include "command.h"
#include "container_commands.h"
#include "database_commands.h"

namespace ombrel::edbtool {

// Add a command: write its function in a source file of its own (tables,
// schema, dump ...), declare it in a header and list it here.
const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"check", "FILE", "verify headers, page checksums, directory, page maps and free-space maps", 1, 1, CheckCommand},
      {"ls", "FILE", "list every file and folder: path, size, attributes", 1, 1, ListCommand},
      {"cat", "FILE NAME", "write the named file's bytes to standard output", 2, 2, CatCommand},
      {"put", "FILE NAME", "store standard input as the named file (creates container and folders)", 2, 2, PutCommand},
      {"rm", "FILE NAME", "delete the named file (or empty folder)", 2, 2, RemoveCommand},
      {"repair", "FILE", "rebuild the container (dropping unreadable files) and every table; prints the log", 1, 1,
       RepairCommand},
      {"compact", "FILE", "rebuild the container without its free space; prints the log", 1, 1, CompactCommand},
      {"backup", "FILE TARGET", "copy the container into one new file", 2, 2, BackupCommand},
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
    if (args[0] != command.name) continue;
    int count = static_cast<int>(args.size()) - 1;
    if (count < command.minArgs || count > command.maxArgs) {
      err << "usage: edbtool " << command.name << " " << command.usage << "\n";
      return 2;
    }
    Invocation invocation{{args.begin() + 1, args.end()}, in, out, err};
    try {
      return command.run(invocation);
    } catch (const std::exception& e) {
      err << "edbtool " << command.name << ": " << e.what() << "\n";
      return 1;
    }
  }
  err << "edbtool: unknown command '" << args[0] << "'\n";
  Usage(err);
  return 2;
}

}  // namespace ombrel::edbtool
