#include "engine/access/wide_string_field.h"

#include <cstring>

namespace ombrel::engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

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

// Decodes one character at text[i] and advances i.
char32_t NextUtf8(const std::string& text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (lead >= 0x80 && lead < 0xC0) return kReplacement;
  if (lead >= 0xF8) return kReplacement;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return c > 0x10FFFF || (c >= 0xD800 && c < 0xE000) ? kReplacement : c;
}

}  // namespace

std::u16string TWideStringField::Utf8ToUtf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

std::string TWideStringField::Utf16ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string TWideStringField::AsWideString() const {
  const std::vector<std::uint8_t> value = ReadValue();
  std::u16string text;
  for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
    char16_t c = 0;
    std::memcpy(&c, &value[i], 2);
    if (c == 0) break;
    text += c;
  }
  return text;
}

void TWideStringField::SetAsWideString(const std::u16string& value) {
  std::size_t units = std::min(value.size(), static_cast<std::size_t>(Size() / 2));
  if (units > 0 && units < value.size() && value[units - 1] >= 0xD800 && value[units - 1] < 0xDC00) --units;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(DataSize()), 0);
  std::memcpy(buffer.data(), value.data(), units * 2);
  SetData(buffer.data());
}

std::string TWideStringField::AsString() const { return Utf16ToUtf8(AsWideString()); }

void TWideStringField::SetAsString(const std::string& value) { SetAsWideString(Utf8ToUtf16(value)); }

}  // namespace ombrel::engine
