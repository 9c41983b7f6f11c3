#pragma once

#include <string>
#include <vector>

namespace ombrel::engine {

// Helpers shared by the stores: names compare without regard to case.
bool SameName(const std::string& a, const std::string& b);
// When name ends with extension (without regard to case), adds the name
// without it to names unless already there.
void AddNameWithoutExtension(const std::string& name, const std::string& extension, std::vector<std::string>& names);

}  // namespace ombrel::engine
