#pragma once

#include <string>

namespace ombrel::platform {

// Asynchronous playing of sound files (WAV). One sound at a time: Play cuts
// off the sound that is playing, Stop silences it.
class Sound {
 public:
  virtual ~Sound() = default;

  // Starts playing the file at path once and returns at once. A file that
  // cannot be played plays nothing; never throws.
  virtual void Play(const std::string& path) = 0;
  // Stops the sound that is playing, if any.
  virtual void Stop() = 0;
};

}  // namespace ombrel::platform
