// edbtool tables FILE: one line per table of the container, from its ".dat"
// header: name, records, fields, BLOB fields, enciphered.
#include <ostream>

#include "engine/table/table_format.h"
#include "table_access.h"
#include "table_commands.h"

namespace ombrel::edbtool {

int TablesCommand(const Invocation& call) {
  ContainerTables tables(call.args[0]);
  int failures = 0;
  for (const std::string& name : tables.Names()) {
    engine::TTableHeader header;
    std::vector<engine::TFieldHeader> fields;
    try {
      tables.ReadHeaders(name, header, fields);
    } catch (const std::exception& e) {
      call.out << name << "\tunreadable: " << e.what() << "\n";
      ++failures;
      continue;
    }
    int blobs = 0;
    for (const engine::TFieldHeader& field : fields) blobs += engine::IsBlobType(field.type) ? 1 : 0;
    call.out << name << "\t" << header.recordCount << " records\t" << fields.size() << " fields\t" << blobs
             << " BLOB fields" << (header.encrypted ? "\tenciphered" : "") << "\n";
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace ombrel::edbtool
