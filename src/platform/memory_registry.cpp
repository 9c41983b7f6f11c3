/*
 * Keeps registry values in an in-memory RegistryDocument, all addressed through CurrentUserPath,
 * and counts successful writes in total and per key. FailWritesFrom arms a failure that latches on
 * the first write of the named value.
 */
#include "platform/memory_registry.h"

namespace ombrel::platform {

std::optional<RegistryValue> MemoryRegistry::Read(const std::string& key, const std::string& name) const {
  const RegistryValue* value = document_.Find(CurrentUserPath(key), name);
  if (value == nullptr) return std::nullopt;
  return *value;
}

void MemoryRegistry::Write(const std::string& key, const std::string& name, const RegistryValue& value) {
  // Once the named value is reached, failing_ never clears again, not even after
  // FailWritesFrom(""). Every later write throws before storing or counting anything.
  if (!failFrom_.empty() && name == failFrom_) failing_ = true;
  if (failing_)
    throw RegistryError("Impossible d'écrire la valeur \"" + name + "\" dans la clé \"" +
                        CurrentUserPath(key) + "\"");
  document_.Set(CurrentUserPath(key), name, value);
  ++writes_;
  // Counted under the key string exactly as the caller gave it, so "Software\X" and "\Software\X"
  // count apart.
  ++writesByKey_[key];
}

int MemoryRegistry::writeCount(const std::string& key) const {
  const auto found = writesByKey_.find(key);
  return found != writesByKey_.end() ? found->second : 0;
}

bool MemoryRegistry::KeyExists(const std::string& key) const {
  return document_.FindKey(CurrentUserPath(key)) != nullptr;
}

}  // namespace ombrel::platform
