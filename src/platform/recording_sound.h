#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

namespace ombrel::platform {

// A Sound for tests: plays nothing and records every call, in order, as
// "play <path>" or "stop"; playing() is the file that would be heard.
class RecordingSound : public Sound {
 public:
  void Play(const std::string& path) override;
  void Stop() override;

  const std::vector<std::string>& calls() const { return m_calls; }
  const std::string& playing() const { return m_playing; }

 private:
  std::vector<std::string> m_calls;
  std::string m_playing;  // empty when silent
};

}  // namespace ombrel::platform
