#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ombrel::test {

// The whole file; empty when it cannot be read.
inline QByteArray Slurp(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or replaces the file with content.
inline void Spit(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

}  // namespace ombrel::test
