#pragma once

#include <QPointer>

#include "platform/sound.h"

class QSoundEffect;

namespace ombrel::platform {

// Sound through Qt Multimedia's QSoundEffect: the file is loaded and played
// in the background. Without an audio output it stays silent.
// REQUIRES: a Qt application object exists; used on its thread only.
class QtSound : public Sound {
 public:
  QtSound();
  ~QtSound() override;
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  void Play(const std::string& path) override;
  void Stop() override;
  // What the backend reports of the last file played: still being loaded,
  // refused (missing or not a WAV), playing (also without an audio output,
  // until it ends or is stopped).
  bool loading() const;
  bool failed() const;
  bool playing() const;

 private:
  QPointer<QSoundEffect> m_effect;  // owned by the application object, which may end first
};

}  // namespace ombrel::platform
