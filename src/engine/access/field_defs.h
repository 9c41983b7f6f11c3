#pragma once

#include <string>
#include <vector>

#include "engine/access/field_type.h"

namespace ombrel::engine {

// One field as the table describes it. Size is the declared size for
// ftString (characters), ftWideString (bytes of UTF-16 text) and ftBytes,
// and 0 for every other type.
struct TFieldDefEntry {
  std::string name;
  TFieldType dataType = ftUnknown;
  int size = 0;
  bool required = false;
  int fieldNo = 0;  // 1-based position among the definitions
};

// The field definitions of a dataset, filled by the dataset when it opens.
class TFieldDefs {
 public:
  // Appends a definition and gives it the next field number.
  // Raises EDatabaseError "Duplicate field name '<name>'" when a definition
  // already has that name (compared without regard to case).
  TFieldDefEntry& Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
  void Clear() { defs_.clear(); }

  int Count() const { return static_cast<int>(defs_.size()); }
  const TFieldDefEntry& operator[](int index) const { return defs_.at(static_cast<std::size_t>(index)); }
  // The definition of that name (without regard to case), or nullptr.
  const TFieldDefEntry* Find(const std::string& name) const;

 private:
  std::vector<TFieldDefEntry> defs_;
};

}  // namespace ombrel::engine
