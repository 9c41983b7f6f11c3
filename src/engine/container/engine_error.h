#pragma once

#include <stdexcept>
#include <string>

#include "platform/file.h"

namespace ombrel::engine {

// A plain engine failure. The text begins with the class and operation name,
// as in "TVelaDataManager.CloseTable - Cannot flush changes. ...". Coded
// errors of the database layer derive from this too.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

// Why a write to the disk did not happen, in the terms the user is told.
enum class WriteFailure {
  kUnknown,   // the system gave no reason the engine knows
  kDiskFull,  // no space left on the device
  kQuota,     // the user's disk quota is reached
  kDevice,    // an input/output error of the device
};

inline WriteFailure WriteFailureOf(platform::File::Error error) {
  switch (error) {
    case platform::File::Error::NoSpace: return WriteFailure::kDiskFull;
    case platform::File::Error::Quota: return WriteFailure::kQuota;
    case platform::File::Error::Device: return WriteFailure::kDevice;
    default: return WriteFailure::kUnknown;
  }
}

// A write, size change or flush to the disk that failed. The files hold
// what the last successful flush wrote; the text is the engine's.
class EngineWriteError : public EngineError {
 public:
  EngineWriteError(const std::string& message, WriteFailure cause) : EngineError(message), cause_(cause) {}
  WriteFailure cause() const { return cause_; }

 private:
  WriteFailure cause_;
};

}  // namespace ombrel::engine
