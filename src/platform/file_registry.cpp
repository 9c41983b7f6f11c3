/*
 * Keeps registry values in one text file that RegistryDocument parses and serializes. Reads load
 * the file each time and take a read error as an empty registry. Writes read, change and rewrite
 * the whole file atomically, and turn a system error into a RegistryError. Each key goes through
 * CurrentUserPath before it is looked up or stored.
 */
#include "platform/file_registry.h"

#include <cstdlib>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/registry_document.h"

namespace ombrel::platform {
namespace {

RegistryDocument LoadQuietly(const std::string& path) {
  try {
    // A missing file, which gives no content, reads as an empty document.
    if (auto content = ReadWholeFile(path)) return RegistryDocument::Parse(*content);
  } catch (const std::system_error&) {
    // A read never fails: an unreadable file reads as empty.
  }
  return {};
}

}  // namespace

FileRegistry::FileRegistry(std::string path) : path_(std::move(path)) {}

std::string FileRegistry::UserPath() {
  // A relative or empty XDG_CONFIG_HOME is ignored; with no HOME either, the path starts at
  // "/.config".
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config != nullptr && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home != nullptr ? home : "") + "/.config";
  }
  return base + "/Tivane/registry.reg";
}

std::optional<RegistryValue> FileRegistry::Read(const std::string& key, const std::string& name) const {
  RegistryDocument document = LoadQuietly(path_);
  const RegistryValue* value = document.Find(CurrentUserPath(key), name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

void FileRegistry::Write(const std::string& key, const std::string& name, const RegistryValue& value) {
  WriteAll(key, {NamedRegistryValue{name, value}});
}

void FileRegistry::WriteAll(const std::string& key, const std::vector<NamedRegistryValue>& values) {
  // An empty list leaves the file untouched; it is not even rewritten.
  if (values.empty()) return;
  const std::string keyPath = CurrentUserPath(key);
  try {
    // Unlike reads, a read error here goes to the catch, so a file that cannot be read is never
    // replaced by one that holds only the new values.
    auto content = ReadWholeFile(path_);
    RegistryDocument document = content ? RegistryDocument::Parse(*content) : RegistryDocument();
    for (const NamedRegistryValue& value : values) document.Set(keyPath, value.name, value.value);
    WriteFileAtomically(path_, document.Serialize());
  } catch (const std::system_error& e) {
    // The message names only the first value; an empty name is shown as the default value.
    const std::string& name = values.front().name;
    throw RegistryError("Impossible d'écrire la valeur \"" +
                        (name.empty() ? std::string("(par défaut)") : name) + "\" dans la clé \"" + keyPath +
                        "\" (" + e.what() + ")");
  }
}

bool FileRegistry::KeyExists(const std::string& key) const {
  return LoadQuietly(path_).FindKey(CurrentUserPath(key)) != nullptr;
}

}  // namespace ombrel::platform
