#pragma once

// Shared by the files of the table cursor.

#include <string>

#include "engine/access/vela_dataset.h"
#include "engine/access/vela_session.h"
#include "engine/container/engine_error.h"

namespace ombrel::engine {

inline constexpr int kCursorBookmarkArea = 8;  // int32 identifier, flag byte, padding

[[noreturn]] inline void CursorFail(const std::string& message) { throw EngineError(message); }

// Holds the cursor's session lock for a scope.
class TVelaDataset::SessionGuard {
 public:
  explicit SessionGuard(const TVelaDataset& cursor) : session_(cursor.CursorSession()) { session_.Lock(); }
  ~SessionGuard() { session_.Unlock(); }
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

 private:
  TVelaSession& session_;
};

}  // namespace ombrel::engine
