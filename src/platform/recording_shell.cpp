/*
 * Stands in for the shell by recording each target and reporting success.
 */
#include "platform/recording_shell.h"

namespace ombrel::platform {

bool RecordingShell::Open(const std::string& target) {
  m_opened.push_back(target);
  // Returns true for every target, even an empty one.
  return true;
}

}  // namespace ombrel::platform
