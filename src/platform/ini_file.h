#pragma once

#include <string>

namespace ombrel::platform {

// Reads one value of a Windows-style INI file: sections and keys compare
// without regard to case, the value is trimmed and loses one pair of
// surrounding quotes, nothing is unescaped. The default comes back when the
// file, the section or the key is missing. The file is never written.
// A UTF-8 file is read as such, any other as Windows-1252.
std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue = {});

}  // namespace ombrel::platform
