#include "platform/qt/qt_sound.h"

#include <QCoreApplication>
#include <QSoundEffect>
#include <QUrl>

namespace ombrel::platform {

QtSound::QtSound() = default;

QtSound::~QtSound() {
  delete m_effect.data();
}

// A fresh effect per sound: changing the source of a playing effect would
// let the old sound finish first on some backends.
void QtSound::Play(const std::string& path) {
  Stop();
  delete m_effect.data();
  m_effect = new QSoundEffect(QCoreApplication::instance());
  m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  m_effect->setLoopCount(1);
  m_effect->play();  // starts once loaded
}

void QtSound::Stop() {
  if (m_effect) m_effect->stop();
}

}  // namespace ombrel::platform

namespace ombrel::platform {

bool QtSound::loading() const {
  return m_effect && m_effect->status() == QSoundEffect::Loading;
}

bool QtSound::failed() const {
  return m_effect && m_effect->status() == QSoundEffect::Error;
}

bool QtSound::playing() const {
  return m_effect && m_effect->isPlaying();
}

}  // namespace ombrel::platform
