/*
 * Converts among UTF-8, UTF-16 and Windows-1252 around one decoder, NextCodePoint. It reads one
 * UTF-8 sequence and, on any fault, clears a caller-held valid flag while still returning U+FFFD,
 * so checking and converting follow the same rules. IsValidUtf8 stops at the first fault, while
 * the converters carry on and substitute.
 */
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace ombrel::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; 0 marks the five undefined bytes.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one code point at text[pos], advancing pos; U+FFFD for a bad sequence.
char32_t NextCodePoint(std::string_view text, size_t& pos, bool& valid) {
  const auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  // A continuation byte (0x80..0xBF) or a byte of 0xF8 or above as the lead is a fault.
  if ((lead & 0xE0) == 0xC0) {
    length = 1, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, c = lead & 0x07, minimum = 0x10000;
  } else {
    valid = false;
    return kReplacement;
  }
  // A missing continuation byte is not consumed, so the next call starts again at that byte.
  for (int i = 0; i < length; ++i) {
    if (pos >= text.size() || (static_cast<uint8_t>(text[pos]) & 0xC0) != 0x80) {
      valid = false;
      return kReplacement;
    }
    c = (c << 6) | (static_cast<uint8_t>(text[pos++]) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values above U+10FFFF,
  // and surrogate code points.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    valid = false;
    return kReplacement;
  }
  return c;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  bool valid = true;
  for (size_t pos = 0; pos < text.size() && valid;) NextCodePoint(text, pos, valid);
  return valid;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  bool valid = true;
  for (size_t pos = 0; pos < text.size();) {
    char32_t c = NextCodePoint(text, pos, valid);
    // Code points above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, giving D83D then
    // DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one combines into one code point; any unpaired surrogate
    // becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char byte : bytes) {
    const auto b = static_cast<uint8_t>(byte);
    char32_t c = b;
    // Only 0x80..0x9F go through the table; every other byte keeps its own value as the code
    // point.
    if (b >= 0x80 && b <= 0x9F) c = kHigh1252[b - 0x80] != 0 ? kHigh1252[b - 0x80] : kReplacement;
    AppendUtf8(out, c);
  }
  return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool valid = true;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = NextCodePoint(text, pos, valid);
    // Code points below 0x80 and from 0xA0 to 0xFF are written as the byte of the same value.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    // Searches the table for the code point; when none matches, including for U+FFFD from a broken
    // sequence, the byte stays '?'.
    for (size_t i = 0; i < kHigh1252.size(); ++i) {
      if (kHigh1252[i] != 0 && kHigh1252[i] == c) byte = static_cast<char>(0x80 + i);
    }
    out += byte;
  }
  return out;
}

}  // namespace ombrel::platform
