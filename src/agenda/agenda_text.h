#pragma once

#include <QString>
#include <string>

namespace ombrel::agenda {

// The text fields of the agenda's tables hold Windows-1252 bytes.
QString FromStoredText(const std::string& bytes);
std::string ToStoredText(const QString& text);

}  // namespace ombrel::agenda
