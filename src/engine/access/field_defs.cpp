/*
 * Keeps a dataset's field definitions in order and refuses a second definition whose name matches
 * an existing one without regard to case.
 */
#include "engine/access/field_defs.h"

#include "engine/access/database_error.h"
#include "engine/access/text_compare.h"

namespace ombrel::engine {

TFieldDefEntry& TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required) {
  if (Find(name) != nullptr) DatabaseError("Duplicate field name '" + name + "'");
  // Count() is read before the push, so the new entry's field number is its 1-based position: the
  // third definition added gets 3.
  defs_.push_back({name, dataType, size, required, Count() + 1});
  return defs_.back();
}

const TFieldDefEntry* TFieldDefs::Find(const std::string& name) const {
  for (const TFieldDefEntry& def : defs_) {
    if (SameTextAscii(def.name, name)) return &def;
  }
  return nullptr;
}

}  // namespace ombrel::engine
