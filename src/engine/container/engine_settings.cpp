/*
 * Holds one process-wide settings object, built on first use.
 */
#include "engine/container/engine_settings.h"

namespace ombrel::engine {

EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

}  // namespace ombrel::engine
