/*
 * Converts between the tables' Windows-1252 bytes and Qt strings by way of UTF-8, using the
 * platform's encoders.
 */
#include "agenda/agenda_text.h"

#include "platform/text_encoding.h"

namespace ombrel::agenda {

QString FromStoredText(const std::string& bytes) {
  return QString::fromStdString(platform::Windows1252ToUtf8(bytes));
}

std::string ToStoredText(const QString& text) { return platform::Utf8ToWindows1252(text.toStdString()); }

}  // namespace ombrel::agenda
