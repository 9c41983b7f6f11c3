#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ombrel::edbtool {

// What a command gets: its arguments (after the command name) and the
// three standard streams.
struct Invocation {
  std::vector<std::string> args;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// One edbtool command. run returns the process exit code: 0 success,
// 1 failure (problems found, operation refused), 2 usage error.
struct Command {
  const char* name;
  const char* usage;    // arguments, as shown in the help
  const char* summary;  // one line
  int minArgs;
  int maxArgs;
  int (*run)(const Invocation& invocation);
};

// Every registered command, in help order (command_table.cpp).
const std::vector<Command>& Commands();

// Runs argv-style arguments (without the program name); prints usage on
// unknown commands or wrong argument counts.
int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace ombrel::edbtool
