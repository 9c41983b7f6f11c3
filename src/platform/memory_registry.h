#pragma once

#include <map>
#include <string>

#include "platform/registry.h"
#include "platform/registry_document.h"

namespace ombrel::platform {

// Test double: a registry in memory that can be told to refuse writes.
class MemoryRegistry : public Registry {
 public:
  std::optional<RegistryValue> Read(const std::string& key, const std::string& name) const override;
  // Throws RegistryError once the value named by FailWritesFrom() is reached:
  // that write and every later one fail.
  void Write(const std::string& key, const std::string& name, const RegistryValue& value) override;
  bool KeyExists(const std::string& key) const override;

  void FailWritesFrom(std::string name) { failFrom_ = std::move(name); }
  int writeCount() const { return writes_; }
  // The successful writes under key (its values, not its subkeys').
  int writeCount(const std::string& key) const;

 private:
  RegistryDocument document_;
  std::string failFrom_;
  bool failing_ = false;
  int writes_ = 0;  // successful writes
  std::map<std::string, int> writesByKey_;
};

}  // namespace ombrel::platform
