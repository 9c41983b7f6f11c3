/*
 * Maps the typed accessors of date and time fields onto the stored bytes: Read and Write move the
 * native form chosen by DataType, and DateCodec converts it to and from the double of days since
 * 1899-12-30. Texts are parsed and formatted through ValueText.
 */
#include "engine/access/date_time_field.h"

#include "engine/access/date_codec.h"
#include "engine/access/value_text.h"

namespace ombrel::engine {

double TDateTimeField::AsDateTime() const {
  if (DataType() == ftDateTime) {
    double milliseconds = 0;
    // A NULL stored value reads as 0.
    return Read(milliseconds) ? DateCodec::FromDateTimeField(milliseconds) : 0;
  }
  std::int32_t value = 0;
  if (!Read(value)) return 0;
  // Any type other than ftDate and ftDateTime is handled as ftTime.
  return DataType() == ftDate ? DateCodec::FromDateField(value) : DateCodec::FromTimeField(value);
}

void TDateTimeField::SetAsDateTime(double value) {
  if (DataType() == ftDateTime) {
    Write(DateCodec::ToDateTimeField(value));
  } else if (DataType() == ftDate) {
    Write(DateCodec::ToDateField(value));
  } else {
    Write(DateCodec::ToTimeField(value));
  }
}

std::string TDateTimeField::AsString() const {
  // An empty text for NULL matches SetAsString, which stores NULL for an empty text.
  if (IsNull()) return {};
  const double value = AsDateTime();
  if (DataType() == ftDate) return ValueText::DateToText(value);
  if (DataType() == ftTime) return ValueText::TimeToText(value);
  return ValueText::DateTimeToText(value);
}

void TDateTimeField::SetAsString(const std::string& value) {
  if (value.empty()) {
    Clear();
    return;
  }
  double dateTime = 0;
  // InvalidValue raises, so an unparsable text stores nothing.
  if (!ValueText::TryTextToDateTime(value, dateTime)) InvalidValue(value, "date and time");
  SetAsDateTime(dateTime);
}

}  // namespace ombrel::engine
