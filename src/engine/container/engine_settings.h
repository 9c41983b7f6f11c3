#pragma once

#include <string>

namespace ombrel::engine {

// Process-wide settings of the storage engine, with their defaults.
struct EngineSettings {
  // The fixed 17-character key that enciphers recovery questions in password
  // records. Changing it makes the questions of existing files unreadable
  // (their passwords and pages are not affected).
  std::string questionKey = "Ombrel-Vela-2009!";
  // Extent page count of the last container store opened.
  int lastExtentPageCount = 8;
};

EngineSettings& Settings();

}  // namespace ombrel::engine
