/*
 * Reads and writes registry export text. Parse decodes the bytes to UTF-8 and joins continued hex
 * lines into logical lines. It then walks those lines while keeping track of the current key,
 * splits each value line into a name and data, and stores what ParseData accepts through Set.
 * Serialize walks keys_ in order and renders each entry with FormatData, which picks the quoted,
 * dword or wrapped hex form. Key paths and value names are matched case-insensitively throughout,
 * so a repeated key or name in a file merges into its first occurrence and the later data wins.
 */
#include "platform/registry_document.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/text_encoding.h"

namespace ombrel::platform {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr size_t kHexLineWidth = 76;  // regedit wraps long hex data near this column

// Each char is cast to unsigned char before std::tolower, which is undefined for negative values
// such as UTF-8 bytes above 0x7F.
bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A leading FF FE selects UTF-16LE. Otherwise a UTF-8 byte-order mark is skipped, and the rest is
// kept if it is valid UTF-8 or read as Windows-1252 if not, so every input decodes to some text.
std::string DecodeFile(std::string_view bytes) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF && static_cast<uint8_t>(bytes[1]) == 0xFE) {
    std::u16string wide;
    // Units are built low byte first. With an odd byte count the loop bound leaves the final byte
    // out.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wide +=
          static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
    }
    return Utf16ToUtf8(wide);
  }
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

// Logical lines: physical lines joined where a line ends with "\" (hex data).
std::vector<std::string> LogicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  bool continuing = false;
  size_t start = 0;
  // The bound start <= size also visits the piece after a final newline. For "a\n" this pushes "a"
  // and then an empty line, which Parse skips.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // HexData indents continuation lines with two spaces; trimming them lets the bytes join
    // directly after the previous comma.
    if (continuing) line = Trim(line);
    std::string_view trimmed = Trim(line);
    // A trailing backslash continues only on a line containing "=hex" or on a line that is already
    // a continuation, so a quoted value ending in a backslash stays on its own line. Example:
    // "\"a\"=hex:01,\" followed by "  02" becomes "\"a\"=hex:01,02".
    const bool continues = !trimmed.empty() && trimmed.back() == '\\' &&
                           (continuing || trimmed.find("=hex") != std::string_view::npos);
    if (continues) {
      current.append(trimmed.substr(0, trimmed.size() - 1));
      continuing = true;
    } else {
      current.append(line);
      lines.push_back(std::move(current));
      current.clear();
      continuing = false;
    }
    start = end + 1;
  }
  // If the last physical line still ended in a backslash, the gathered text is kept as a final
  // logical line.
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}

// Parses a quoted text at s[0] == '"'; sets `rest` to what follows the quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::string_view& rest) {
  std::string out;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      out += s[++i];
    } else if (s[i] == '"') {
      rest = s.substr(i + 1);
      return out;
    } else {
      out += s[i];
    }
  }
  return std::nullopt;
}

// Reads comma-separated tokens of one or two hex digits each. Blank input gives zero bytes, while
// an empty token (from a trailing or doubled comma) or a longer token rejects the whole list.
// Example: "0a, f" gives {0x0a, 0x0f}, but "01," fails.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view s) {
  std::vector<uint8_t> bytes;
  s = Trim(s);
  if (s.empty()) return bytes;
  size_t start = 0;
  while (start <= s.size()) {
    size_t end = s.find(',', start);
    if (end == std::string_view::npos) end = s.size();
    std::string_view token = Trim(s.substr(start, end - start));
    if (token.empty() || token.size() > 2) return std::nullopt;
    unsigned value = 0;
    for (char c : token) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value =
          value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                 ? c - '0'
                                                 : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    bytes.push_back(static_cast<uint8_t>(value));
    start = end + 1;
  }
  return bytes;
}

// An odd byte count is rejected, and the remaining bytes are paired low byte first. Only one final
// zero unit is dropped, so data ending in two zero units keeps one of them.
std::optional<std::string> Utf16BytesToText(const std::vector<uint8_t>& bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::u16string wide;
  for (size_t i = 0; i < bytes.size(); i += 2) wide += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  if (!wide.empty() && wide.back() == u'\0') wide.pop_back();  // the terminating zero
  return Utf16ToUtf8(wide);
}

// Tries three forms in turn: a quoted string with nothing after its closing quote, "dword:" with
// hex digits, and "hex" or "hex(N)" followed by a colon. Anything else gives nullopt, and Parse
// then drops the line.
std::optional<RegistryValue> ParseData(std::string_view data) {
  data = Trim(data);
  if (!data.empty() && data.front() == '"') {
    std::string_view rest;
    auto text = ParseQuoted(data, rest);
    if (!text || !Trim(rest).empty()) return std::nullopt;
    return RegistryValue::String(std::move(*text));
  }
  // The size test guarantees at least one digit after the case-insensitive "dword:". At most eight
  // digits fit a uint32_t, so "dword:0000abcd" gives 0xabcd with no overflow.
  if (data.size() > 6 && EqualNoCase(data.substr(0, 6), "dword:")) {
    std::string_view digits = data.substr(6);
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    uint32_t number = 0;
    for (char c : digits) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      number =
          number * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                  ? c - '0'
                                                  : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return RegistryValue::Dword(number);
  }
  // The size of at least four ensures something follows "hex". The text between "hex" and the
  // first colon is empty for plain "hex:" or has the form "(N)".
  if (data.size() >= 4 && EqualNoCase(data.substr(0, 3), "hex")) {
    const size_t colon = data.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view type = data.substr(3, colon - 3);
    int typeNumber = 3;  // plain "hex:" is REG_BINARY
    if (!type.empty()) {
      if (type.size() < 3 || type.front() != '(' || type.back() != ')') return std::nullopt;
      std::string digits(type.substr(1, type.size() - 2));
      // Limiting N to eight hex digits keeps the value within what std::stoul returns without
      // throwing.
      if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), ::isxdigit)) {
        return std::nullopt;
      }
      typeNumber = static_cast<int>(std::stoul(digits, nullptr, 16));
    }
    auto bytes = ParseHexBytes(data.substr(colon + 1));
    if (!bytes) return std::nullopt;
    RegistryValue value;
    // Types 1 and 2 become text. Type 4 keeps its bytes whatever their count, and FormatData
    // writes the dword form only when there are exactly four.
    if (typeNumber == 1 || typeNumber == 2) {
      auto text = Utf16BytesToText(*bytes);
      if (!text) return std::nullopt;
      return typeNumber == 1 ? RegistryValue::String(std::move(*text))
                             : RegistryValue::ExpandString(std::move(*text));
    }
    if (typeNumber == 4) {
      value.type = RegistryType::kDword;
      value.bytes = std::move(*bytes);
      return value;
    }
    // Any other type keeps the whole trimmed data text, prefix included, which FormatData writes
    // back unchanged. Its bytes were parsed above only to reject a malformed list.
    value.type = RegistryType::kOther;
    value.rawData = std::string(data);
    return value;
  }
  return std::nullopt;
}

// This is the inverse of ParseQuoted: only backslash and double quote are escaped.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// column is the width already written on the output line (the name prefix). After a comma, once
// the running count reaches kHexLineWidth, a backslash, a newline and a two-space indent are
// written and counting restarts at 2. No break follows the last byte. Example: for "@=" and "hex:"
// the count starts at 6 and is 6+3n after the n-th byte and its comma, so the first line breaks
// after byte 24.
std::string HexData(std::string_view prefix, const std::vector<uint8_t>& bytes, size_t column) {
  std::string out(prefix);
  column += prefix.size();
  char cell[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02x", bytes[i]);
    out += cell;
    column += 2;
    if (i + 1 < bytes.size()) {
      out += ',';
      ++column;
      if (column >= kHexLineWidth) {
        out += "\\\n  ";
        column = 2;
      }
    }
  }
  return out;
}

// Writes each UTF-16 unit low byte first, then two zero bytes as the terminator that
// Utf16BytesToText removes.
std::vector<uint8_t> Utf16Bytes(std::string_view text) {
  std::vector<uint8_t> bytes;
  for (char16_t c : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::string FormatData(const RegistryValue& value, size_t column) {
  switch (value.type) {
    case RegistryType::kString:
      // The three-character view includes the NUL, which a plain string literal would stop at.
      // Text holding CR, LF or NUL cannot be written as a one-line quoted string, so it goes out
      // as hex(1).
      if (value.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos)
        return Quote(value.text);
      return HexData("hex(1):", Utf16Bytes(value.text), column);
    case RegistryType::kExpandString:
      return HexData("hex(2):", Utf16Bytes(value.text), column);
    case RegistryType::kDword:
      if (value.bytes.size() == 4) {
        char digits[16];
        // The four bytes are read little-endian: {cd, ab, 00, 00} is written as dword:0000abcd.
        uint32_t n = value.bytes[0] | (value.bytes[1] << 8) | (value.bytes[2] << 16) |
                     (static_cast<uint32_t>(value.bytes[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", n);
        return digits;
      }
      return HexData("hex(4):", value.bytes, column);
    case RegistryType::kOther:
      break;
  }
  return value.rawData;
}

}  // namespace

// Strips every leading and trailing backslash, so "\Software\X\" also gives
// "HKEY_CURRENT_USER\Software\X".
std::string CurrentUserPath(std::string_view key) {
  while (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  return "HKEY_CURRENT_USER\\" + std::string(key);
}

RegistryDocument RegistryDocument::Parse(std::string_view bytes) {
  RegistryDocument document;
  // While current is null, value lines are ignored: before the first key, after a "[" line without
  // "]", and under a "[-...]" or empty header.
  Key* current = nullptr;
  for (const std::string& raw : LogicalLines(DecodeFile(bytes))) {
    std::string_view line = Trim(raw);
    // The header and "REGEDIT4" are matched exactly after trimming.
    if (line.empty() || line.front() == ';' || line == kHeader || line == "REGEDIT4") continue;
    if (line.front() == '[') {
      current = nullptr;
      if (line.back() != ']') continue;
      std::string_view path = Trim(line.substr(1, line.size() - 2));
      // KeyFor may grow keys_, so current is always reassigned from its result here.
      if (!path.empty() && path.front() != '-') current = &document.KeyFor(path);  // "[-key]" deletes
      continue;
    }
    if (current == nullptr) continue;
    std::string name;
    std::string_view rest;
    // "@" is the default value and is stored under the empty name. Lines starting with anything
    // else are skipped.
    if (line.front() == '@') {
      rest = line.substr(1);
    } else if (line.front() == '"') {
      auto quoted = ParseQuoted(line, rest);
      if (!quoted) continue;
      name = std::move(*quoted);
    } else {
      continue;
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') continue;
    // A deletion such as "\"x\"=-" fails ParseData and is dropped. Set finds current's key by
    // path, so keys_ does not grow and current stays valid.
    if (auto value = ParseData(rest.substr(1))) document.Set(current->path, name, *value);
  }
  return document;
}

// Writes the header, then a blank line before each key. The prefix width is passed as the column
// so that hex wrapping counts the value name. Lines end with "\n" only.
std::string RegistryDocument::Serialize() const {
  std::string out(kHeader);
  out += "\n";
  for (const Key& key : keys_) {
    out += "\n[" + key.path + "]\n";
    for (const Entry& entry : key.entries) {
      std::string prefix = entry.name.empty() ? "@=" : Quote(entry.name) + "=";
      out += prefix + FormatData(entry.value, prefix.size()) + "\n";
    }
  }
  return out;
}

const RegistryDocument::Key* RegistryDocument::FindKey(std::string_view path) const {
  for (const Key& key : keys_) {
    if (EqualNoCase(key.path, path)) return &key;
  }
  return nullptr;
}

const RegistryValue* RegistryDocument::Find(std::string_view path, std::string_view name) const {
  const Key* key = FindKey(path);
  if (key == nullptr) return nullptr;
  for (const Entry& entry : key->entries) {
    if (EqualNoCase(entry.name, name)) return &entry.value;
  }
  return nullptr;
}

// A matching name is replaced in place and keeps its position; a new name is appended at the end
// of the key's entries.
void RegistryDocument::Set(std::string_view path, std::string_view name, const RegistryValue& value) {
  Key& key = KeyFor(path);
  for (Entry& entry : key.entries) {
    if (EqualNoCase(entry.name, name)) {
      entry.value = value;
      return;
    }
  }
  key.entries.push_back({std::string(name), value});
}

// Appending a new key may reallocate keys_, so Key and RegistryValue pointers obtained earlier
// from FindKey or Find must not be used after a Set that adds a key.
RegistryDocument::Key& RegistryDocument::KeyFor(std::string_view path) {
  for (Key& key : keys_) {
    if (EqualNoCase(key.path, path)) return key;
  }
  keys_.push_back({std::string(path), {}});
  return keys_.back();
}

}  // namespace ombrel::platform
