#pragma once

#include <sqlite3.h>

#include <stdexcept>

namespace ombrel::bench {

// Raises SQLite's message when a call did not succeed.
inline void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

}  // namespace ombrel::bench
