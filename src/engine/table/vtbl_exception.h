#pragma once

#include <cstdio>
#include <string>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

// The engine's coded error. Its text is the code's message (already
// formatted with its arguments), then " - Native error: " and the code as
// five digits with leading zeros.
class VTblException : public EngineError {
 public:
  VTblException(int code, const std::string& message) : EngineError(Format(code, message)), code_(code) {}
  int Code() const { return code_; }

 private:
  static std::string Format(int code, const std::string& message) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", code);
    return message + " - Native error: " + digits;
  }
  int code_;
};

}  // namespace ombrel::engine
