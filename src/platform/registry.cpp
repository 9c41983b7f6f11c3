/*
 * Builds typed registry values and layers typed reads and batch writes over the virtual Read and
 * Write. ReadDword and ReadText return nothing whenever the stored type does not match, instead of
 * converting the value.
 */
#include "platform/registry.h"

namespace ombrel::platform {

RegistryValue RegistryValue::String(std::string text) {
  RegistryValue v;
  v.type = RegistryType::kString;
  v.text = std::move(text);
  return v;
}

RegistryValue RegistryValue::ExpandString(std::string text) {
  RegistryValue v;
  v.type = RegistryType::kExpandString;
  v.text = std::move(text);
  return v;
}

RegistryValue RegistryValue::Dword(uint32_t number) {
  RegistryValue v;
  v.type = RegistryType::kDword;
  // Stored little-endian: 0x01020304 becomes the bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) v.bytes.push_back(static_cast<uint8_t>(number >> (8 * i)));
  return v;
}

void Registry::WriteAll(const std::string& key, const std::vector<NamedRegistryValue>& values) {
  // Stops at the first Write that throws; the values written before it stay stored.
  for (const NamedRegistryValue& value : values) Write(key, value.name, value.value);
}

std::optional<uint32_t> Registry::ReadDword(const std::string& key, const std::string& name) const {
  auto value = Read(key, name);
  // Data longer than 4 bytes is refused. Shorter data is zero-extended, so the bytes 10 01 give
  // 0x0110, which is 272, and no bytes give 0.
  if (!value || value->type != RegistryType::kDword || value->bytes.size() > 4) return std::nullopt;
  uint32_t number = 0;
  for (size_t i = 0; i < value->bytes.size(); ++i)
    number |= static_cast<uint32_t>(value->bytes[i]) << (8 * i);
  return number;
}

std::optional<std::string> Registry::ReadText(const std::string& key, const std::string& name) const {
  auto value = Read(key, name);
  if (!value || (value->type != RegistryType::kString && value->type != RegistryType::kExpandString)) {
    return std::nullopt;
  }
  return value->text;
}

}  // namespace ombrel::platform
