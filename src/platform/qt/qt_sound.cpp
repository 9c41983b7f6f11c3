#include "platform/qt/qt_sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace ombrel::platform {

QtSound::QtSound() = default;
QtSound::~QtSound() = default;

// A fresh effect per sound: changing the source of a playing effect would
// let the old sound finish first on some backends.
void QtSound::Play(const std::string& path) {
  Stop();
  m_effect = std::make_unique<QSoundEffect>();
  m_effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  m_effect->setLoopCount(1);
  m_effect->play();  // starts once loaded
}

void QtSound::Stop() {
  if (m_effect) m_effect->stop();
}

}  // namespace ombrel::platform
