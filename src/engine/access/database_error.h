#pragma once

#include <string>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

// The dataset framework's error (the platform's "database error"): state
// errors, missing fields, bad field values, record not found, key violations.
class EDatabaseError : public EngineError {
 public:
  explicit EDatabaseError(const std::string& message) : EngineError(message) {}
};

// Raises EDatabaseError with the message, prefixed with "<componentName>: "
// when the name is not empty.
[[noreturn]] void DatabaseError(const std::string& message, const std::string& componentName = {});

}  // namespace ombrel::engine
