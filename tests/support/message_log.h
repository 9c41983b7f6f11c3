#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include "support/temp_dir.h"

namespace ombrel::test {

// Points OMBREL_TEST_MESSAGES at a fresh file for the life of the object, so
// that message boxes are answered by their default button and logged.
class MessageLog {
 public:
  MessageLog() : m_path(QString::fromStdString(m_dir.file("messages.txt"))) {
    qputenv("OMBREL_TEST_MESSAGES", m_path.toUtf8());
  }
  ~MessageLog() { qunsetenv("OMBREL_TEST_MESSAGES"); }

  QStringList Lines() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
  }

 private:
  TempDir m_dir;
  QString m_path;
};

}  // namespace ombrel::test
