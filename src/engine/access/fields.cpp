/*
 * Owns a dataset's field objects in order and finds them by name without regard to case. Create is
 * the factory that maps a field type to the field class serving it, and Add takes ownership of the
 * result. Add refuses duplicate names, so FindField's first match is the only one.
 */
#include "engine/access/fields.h"

#include "engine/access/blob_field.h"
#include "engine/access/boolean_field.h"
#include "engine/access/bytes_field.h"
#include "engine/access/database_error.h"
#include "engine/access/date_time_field.h"
#include "engine/access/float_field.h"
#include "engine/access/integer_field.h"
#include "engine/access/largeint_field.h"
#include "engine/access/string_field.h"
#include "engine/access/text_compare.h"
#include "engine/access/wide_string_field.h"

namespace ombrel::engine {

TField* TFields::FindField(const std::string& name) const {
  for (const auto& field : fields_) {
    if (SameTextAscii(field->FieldName(), name)) return field.get();
  }
  return nullptr;
}

TField& TFields::Add(std::unique_ptr<TField> field) {
  // The check runs before the move, so on a duplicate nothing is added, and the field is destroyed
  // with the parameter when the error is raised.
  if (FindField(field->FieldName()) != nullptr) DatabaseError("Duplicate field name '" + field->FieldName() + "'");
  fields_.push_back(std::move(field));
  return *fields_.back();
}

std::unique_ptr<TField> TFields::Create(TDataSet& dataSet, const std::string& name, TFieldType dataType, int size,
                                        TFieldKind fieldKind) {
  // Several types share one class, and that class keeps dataType to choose its width or form:
  // ftSmallint, ftInteger, ftWord and ftAutoInc go to TIntegerField; ftFloat, ftCurrency and ftBCD
  // go to TFloatField.
  switch (dataType) {
    case ftString: return std::make_unique<TStringField>(dataSet, name, size, fieldKind);
    case ftWideString: return std::make_unique<TWideStringField>(dataSet, name, size, fieldKind);
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc: return std::make_unique<TIntegerField>(dataSet, name, dataType, fieldKind);
    case ftLargeint: return std::make_unique<TLargeintField>(dataSet, name, fieldKind);
    case ftBoolean: return std::make_unique<TBooleanField>(dataSet, name, fieldKind);
    case ftFloat:
    case ftCurrency:
    case ftBCD: return std::make_unique<TFloatField>(dataSet, name, dataType, fieldKind);
    case ftDate:
    case ftTime:
    case ftDateTime: return std::make_unique<TDateTimeField>(dataSet, name, dataType, fieldKind);
    case ftBytes: return std::make_unique<TBytesField>(dataSet, name, size, fieldKind);
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
      // Only a data field may be a BLOB; a calculated or lookup BLOB breaks out of the switch to
      // the error below.
      if (fieldKind == fkData) return std::make_unique<TBlobField>(dataSet, name, dataType);
      break;
    case ftUnknown: break;
  }
  // This is reached for ftUnknown and for non-data BLOB fields. DatabaseError raises, so the
  // function returns nothing on this path.
  DatabaseError("Field '" + name + "' cannot be of type " + FieldTypeName(dataType));
}

}  // namespace ombrel::engine
