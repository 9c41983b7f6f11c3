#pragma once

#include <string>
#include <string_view>

namespace ombrel::platform {

// Conversions between the encodings that files written on Windows use.
// Invalid input never fails: a broken sequence becomes U+FFFD.

bool IsValidUtf8(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Every byte as its Windows-1252 character (undefined bytes as U+FFFD).
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 text as Windows-1252 bytes; a character the code page lacks (and a
// broken sequence) becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace ombrel::platform
