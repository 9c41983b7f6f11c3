/*
 * Looks up one value in an INI file by reading the whole file and scanning it line by line. A
 * leading byte order mark is dropped, and text that is not valid UTF-8 is converted before the
 * scan. Each trimmed line then opens a section, is skipped, or is tested as "key=value". Trim and
 * EqualNoCase do the section and key matching, and the first matching key of a matching section
 * wins.
 */
#include "platform/ini_file.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/text_encoding.h"

namespace ombrel::platform {
namespace {

std::string Trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string ReadIniString(const std::string& path, const std::string& section, const std::string& key,
                          const std::string& defaultValue) {
  std::optional<std::string> content;
  try {
    // Both a thrown std::system_error and an empty result give the default, so an unreadable file
    // reads like an empty one.
    content = ReadWholeFile(path);
  } catch (const std::system_error&) {
    return defaultValue;
  }
  if (!content) return defaultValue;
  std::string text = *content;
  // Strips the UTF-8 byte order mark, which would otherwise stick to the first section name and
  // stop it from matching.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (!IsValidUtf8(text)) text = Windows1252ToUtf8(text);
  std::istringstream lines(text);
  std::string line;
  bool inSection = false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    // Only ';' starts a comment, and only at the start of the trimmed line; a '#' line without '='
    // is skipped merely because it has no '='.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // A header without ']' leaves the scan outside every section. Any other header ends the
      // section that was open, so "[ Main ]" matches "main" while a later "[Other]" stops the
      // search.
      inSection = close != std::string::npos && EqualNoCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    const size_t equals = line.find('=');
    // A line's key is everything before its first '=', so in "a=b=c" the key is "a" and the value
    // is "b=c".
    if (!inSection || equals == std::string::npos || !EqualNoCase(Trim(line.substr(0, equals)), key))
      continue;
    std::string value = Trim(line.substr(equals + 1));
    // Only a matching pair is removed: 'x' gives x, while "x' and a lone " are kept as they are.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return defaultValue;
}

}  // namespace ombrel::platform
