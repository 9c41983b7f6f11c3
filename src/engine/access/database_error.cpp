/*
 * Builds and throws the dataset framework's error, adding the component name in front when one is
 * given.
 */
#include "engine/access/database_error.h"

namespace ombrel::engine {

void DatabaseError(const std::string& message, const std::string& componentName) {
  if (componentName.empty()) throw EDatabaseError(message);
  throw EDatabaseError(componentName + ": " + message);
}

}  // namespace ombrel::engine
