#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/access/field.h"

namespace ombrel::engine {

// The field objects of a dataset, in order; owns them.
class TFields {
 public:
  int Count() const { return static_cast<int>(fields_.size()); }
  TField& operator[](int index) const { return *fields_.at(static_cast<std::size_t>(index)); }
  // The field of that name (without regard to case), or nullptr.
  TField* FindField(const std::string& name) const;
  // Raises EDatabaseError "Duplicate field name '<name>'" for a name in use.
  TField& Add(std::unique_ptr<TField> field);
  void Clear() { fields_.clear(); }

  // A field object of the class that serves the type. Raises EDatabaseError
  // "Field '<name>' cannot be of type <type>" for ftUnknown and for a
  // calculated or lookup BLOB field.
  static std::unique_ptr<TField> Create(TDataSet& dataSet, const std::string& name, TFieldType dataType,
                                        int size, TFieldKind fieldKind = fkData);

 private:
  std::vector<std::unique_ptr<TField>> fields_;
};

}  // namespace ombrel::engine
