#pragma once

#include <string>
#include <vector>

namespace ombrel::engine {

struct CheckReport {
  std::vector<std::string> problems;  // one line per problem; empty when healthy
  std::vector<std::string> summary;   // a few lines of figures
};

// Verifies a closed container read-only: the headers, the checksum and type
// of every page in use, the directory, every file's page map, and that the
// free-space maps agree with the pages in use. Never raises.
CheckReport CheckContainer(const std::string& path, const std::string& password = {});

}  // namespace ombrel::engine
