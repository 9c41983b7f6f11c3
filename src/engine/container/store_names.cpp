/*
 * Compares names after FoldName and collects the base names of names that end in a given
 * extension, with no duplicates.
 */
#include "engine/container/store_names.h"

#include <algorithm>

#include "engine/container/dir_array.h"

namespace ombrel::engine {

bool SameName(const std::string& a, const std::string& b) { return FoldName(a) == FoldName(b); }

void AddNameWithoutExtension(const std::string& name, const std::string& extension, std::vector<std::string>& names) {
  // A name shorter than the extension cannot end with it. The tail is compared folded, so "T.DAT"
  // matches ".dat".
  if (name.size() < extension.size() || !SameName(name.substr(name.size() - extension.size()), extension)) return;
  std::string base = name.substr(0, name.size() - extension.size());
  // The duplicate check is exact, not folded, so both "a" and "A" can be added.
  if (std::find(names.begin(), names.end(), base) == names.end()) names.push_back(base);
}

}  // namespace ombrel::engine
