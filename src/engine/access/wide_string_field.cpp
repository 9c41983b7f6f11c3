/*
 * Moves the field's value between its stored bytes and UTF-16 text: reading stops at a zero unit
 * or the end of the bytes, writing zero-fills a buffer of DataSize() bytes, and the UTF-8 forms
 * convert through these.
 */
#include "engine/access/wide_string_field.h"

#include <cstring>

#include "platform/text_encoding.h"

namespace ombrel::engine {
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
  // A cut between a surrogate pair would leave a lone high surrogate, so it goes too: Size() 4 on
  // three units whose second is high gives units 1.
  if (units > 0 && units < value.size() && value[units - 1] >= 0xD800 && value[units - 1] < 0xDC00) --units;
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(DataSize()), 0);
  std::memcpy(buffer.data(), value.data(), units * 2);
  SetData(buffer.data());
}

std::string TWideStringField::AsString() const { return platform::Utf16ToUtf8(AsWideString()); }

void TWideStringField::SetAsString(const std::string& value) { SetAsWideString(platform::Utf8ToUtf16(value)); }

}  // namespace ombrel::engine
