#pragma once

#include <QString>
#include <stdexcept>

namespace ombrel::app {

// The agenda's own errors: the message is the French text shown to the user
// by the default error handler (what() holds it in UTF-8).
class AgendaError : public std::runtime_error {
 public:
  explicit AgendaError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace ombrel::app
