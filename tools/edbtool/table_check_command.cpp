// The table part of edbtool check: every table of the container opened
// read-only and checked with CheckTableConsistency (record count against the
// ".dat" size, index lists, BLOB rows and CRCs).
#include <ostream>

#include "engine/table/table_check.h"
#include "table_access.h"
#include "table_commands.h"

namespace ombrel::edbtool {

int CheckTables(const std::string& path, const std::string& password, std::ostream& out) {
  ContainerTables tables(path);
  int problems = 0;
  int checked = 0;
  for (const std::string& name : tables.Names()) {
    try {
      OpenedTable opened(tables, name, password);
      for (const std::string& problem : engine::CheckTableConsistency(opened.Table())) {
        out << problem << "\n";
        ++problems;
      }
      ++checked;
    } catch (const std::exception& e) {
      out << e.what() << "\n";
      ++problems;
    }
  }
  out << checked << " tables checked\n";
  return problems;
}

}  // namespace ombrel::edbtool
