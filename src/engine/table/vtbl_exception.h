#pragma once

#include <string>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

// The coded error of the database layer. Its text is the message of the code
// (formatted with the raising site's argument, where the message has a %s),
// prefixed with "<component>: " when a component name is given, followed by
// " - Native error: " and the code as five digits with leading zeros:
//   VTblException(1081, "", "DataBase").what()
//     == "DataBase: Database name missing - Native error: 01081"
// A code missing from the message table uses message 0, "Unknown error".
class VTblException : public EngineError {
 public:
  VTblException(int code, const std::string& argument = {}, const std::string& componentName = {});

  int ErrorCode() const { return code_; }
  int MessageIndex() const { return messageIndex_; }

  // The message table entry of a code: "Cannot add index. Field '%s' not found"
  // for 1067, "Unknown error" for a code not in the table.
  static const char* MessageOf(int code);

 private:
  int code_;          // engine error code, e.g. 1085
  int messageIndex_;  // index into the message table, 0 when the code is unknown
};

}  // namespace ombrel::engine
