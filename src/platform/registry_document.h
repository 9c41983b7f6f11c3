#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace ombrel::platform {

// A registry export file ("Windows Registry Editor Version 5.00") held in
// memory: keys in file order, each with its values in file order.
//
// Reading is forgiving: a UTF-16LE or UTF-8 file (with or without BOM) or a
// Windows-1252 file is accepted; comment lines, deletion entries and lines
// that cannot be understood are dropped; values of types the agenda does not
// use are kept verbatim. Serialize() always produces a well-formed file, so a
// damaged file is repaired by the next write while every key and value that
// could be read survives.
//
// Data forms:  "text"  dword:0000abcd  hex(2):<UTF-16LE bytes, 00,00 ended>
//              hex(1):<UTF-16LE>  hex(4):<dword bytes, any length>
//              hex:... / hex(N):...  (other types, kept as written)
class RegistryDocument {
 public:
  struct Entry {
    std::string name;  // "" is the default value "@"
    RegistryValue value;
  };
  struct Key {
    std::string path;  // full path as in the file, e.g. "HKEY_CURRENT_USER\Software\Tivane"
    std::vector<Entry> entries;
  };

  static RegistryDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // Case-insensitive lookups; a missing key or value gives nullptr.
  const Key* FindKey(std::string_view path) const;
  const RegistryValue* Find(std::string_view path, std::string_view name) const;
  // Adds the key when missing and sets (or replaces) the value.
  void Set(std::string_view path, std::string_view name, const RegistryValue& value);

  const std::vector<Key>& keys() const { return keys_; }

 private:
  Key& KeyFor(std::string_view path);

  std::vector<Key> keys_;
};

// "Software\X" -> "HKEY_CURRENT_USER\Software\X" (a leading "\" is ignored).
std::string CurrentUserPath(std::string_view key);

}  // namespace ombrel::platform
