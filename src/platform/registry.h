#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombrel::platform {

// The kinds of registry data the agenda distinguishes. Anything else found in
// a registry file (binary, multi-string, QWORD, ...) is kOther and is kept
// untouched when the file is rewritten.
enum class RegistryType { kString, kExpandString, kDword, kOther };

struct RegistryValue {
  RegistryType type = RegistryType::kString;
  std::string text;            // kString, kExpandString: UTF-8, no terminating zero
  std::vector<uint8_t> bytes;  // kDword: the stored bytes (normally 4, little-endian)
  std::string rawData;         // kOther: the data as written after "=" (e.g. "hex(7):41,00")

  static RegistryValue String(std::string text);
  static RegistryValue ExpandString(std::string text);
  static RegistryValue Dword(uint32_t number);
};

struct NamedRegistryValue {
  std::string name;
  RegistryValue value;
};

// Raised by a write that could not reach storage; what() names the key.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The current user's registry: keys are paths below HKEY_CURRENT_USER such as
// "Software\Tivane\Calendrier" (case-insensitive, a leading backslash is
// ignored); the empty value name is the key's default value.
class Registry {
 public:
  virtual ~Registry() = default;

  // The value, or nothing when the key or the value is missing. Never throws.
  virtual std::optional<RegistryValue> Read(const std::string& key, const std::string& name) const = 0;
  // Creates the key when missing and stores the value. Throws RegistryError.
  virtual void Write(const std::string& key, const std::string& name, const RegistryValue& value) = 0;
  virtual bool KeyExists(const std::string& key) const = 0;
  // Stores the values in order, as that many calls of Write would; a
  // realisation may store them in one step (the file registry rewrites its
  // file once instead of once per value). Throws RegistryError.
  virtual void WriteAll(const std::string& key, const std::vector<NamedRegistryValue>& values);

  // A number: only REG_DWORD data of at most 4 bytes, shorter data zero-extended.
  std::optional<uint32_t> ReadDword(const std::string& key, const std::string& name) const;
  // A text: REG_SZ or REG_EXPAND_SZ, as stored (variables are not expanded).
  std::optional<std::string> ReadText(const std::string& key, const std::string& name) const;
};

}  // namespace ombrel::platform
