#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace ombrel::platform {

// A Shell for tests: opens nothing, records every target in order and
// answers that the desktop took it.
class RecordingShell : public Shell {
 public:
  bool Open(const std::string& target) override;

  const std::vector<std::string>& opened() const { return m_opened; }

 private:
  std::vector<std::string> m_opened;
};

}  // namespace ombrel::platform
