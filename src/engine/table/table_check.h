#pragma once

#include <string>
#include <vector>

namespace ombrel::engine {

class TVelaDataManager;

// Checks one open table: the record count against the ".dat" size (when no
// write waits in the log), every
// index list (a permutation of the records, in key order), the BLOB rows
// against the record count, and every BLOB value (its CRC). Returns one line
// per problem found; empty when the table is sound. Writes nothing.
std::vector<std::string> CheckTableConsistency(TVelaDataManager& table);

}  // namespace ombrel::engine
