#pragma once

#include <string>

#include "platform/registry.h"

namespace ombrel::platform {

// The registry kept as one export file per user (see RegistryDocument for the
// format). Every call reads the file afresh; every write rewrites it
// atomically, so a value is on disk when Write or WriteAll returns.
class FileRegistry : public Registry {
 public:
  explicit FileRegistry(std::string path);

  // $XDG_CONFIG_HOME/Tivane/registry.reg ($HOME/.config when unset).
  static std::string UserPath();

  std::optional<RegistryValue> Read(const std::string& key, const std::string& name) const override;
  // Throws RegistryError naming the key and the value when the file cannot be
  // read back (an unreadable file is never overwritten) or written.
  void Write(const std::string& key, const std::string& name, const RegistryValue& value) override;
  // All the values in one rewrite of the file: either all are stored or,
  // when the write fails, none.
  void WriteAll(const std::string& key, const std::vector<NamedRegistryValue>& values) override;
  bool KeyExists(const std::string& key) const override;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace ombrel::platform
