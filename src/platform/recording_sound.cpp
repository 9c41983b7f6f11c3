/*
 * Stands in for sound by recording each call and tracking the file that would be playing.
 */
#include "platform/recording_sound.h"

namespace ombrel::platform {

void RecordingSound::Play(const std::string& path) {
  m_calls.push_back("play " + path);
  m_playing = path;
}

void RecordingSound::Stop() {
  m_calls.emplace_back("stop");
  // Stop clears playing() even when nothing was playing, and is still recorded.
  m_playing.clear();
}

}  // namespace ombrel::platform
