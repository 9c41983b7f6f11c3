#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftBytes: Size() raw bytes, reached through GetData()/SetData() only.
class TBytesField : public TField {
 public:
  TBytesField(TDataSet& dataSet, std::string fieldName, int size, TFieldKind fieldKind = fkData)
      : TField(dataSet, std::move(fieldName), ftBytes, size, fieldKind) {}
};

}  // namespace ombrel::engine
