#pragma once

#include <stdexcept>
#include <string>

namespace ombrel::engine {

// A plain engine failure. The text begins with the class and operation name,
// as in "TVelaDataManager.CloseTable - Cannot flush changes. ...". Coded
// errors of the database layer derive from this too.
class EngineError : public std::runtime_error {
 public:
  explicit EngineError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ombrel::engine
