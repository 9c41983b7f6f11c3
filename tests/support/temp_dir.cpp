/*
 * Creates a uniquely named folder under TMPDIR (or /tmp) with mkdtemp and removes it with
 * everything inside when the object is destroyed.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ombrel::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/case-XXXXXX";
  // mkdtemp replaces the XXXXXX in the buffer in place, so pattern becomes the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing if removal fails.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace ombrel::test
