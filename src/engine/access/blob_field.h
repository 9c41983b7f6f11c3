#pragma once

#include "engine/access/field.h"

namespace ombrel::engine {

// ftBlob, ftMemo, ftGraphic and ftFmtMemo: no bytes in the record buffer;
// the value is reached through the cursor's BLOB streams. Here only IsNull()
// and Clear() apply.
class TBlobField : public TField {
 public:
  TBlobField(TDataSet& dataSet, std::string fieldName, TFieldType dataType)
      : TField(dataSet, std::move(fieldName), dataType, 0, fkData) {}
};

}  // namespace ombrel::engine
