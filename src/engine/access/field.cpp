#include "engine/access/field.h"

#include <algorithm>
#include <cstring>

#include "engine/access/database_error.h"
#include "engine/access/dataset.h"

namespace ombrel::engine {
namespace {

// Fixed-size native forms are at most 8 bytes; the scratch buffer is never
// smaller so that a dataset copying a stored 8-byte slot stays in bounds.
constexpr int kMinScratch = 8;

}  // namespace

TField::TField(TDataSet& dataSet, std::string fieldName, TFieldType dataType, int size, TFieldKind fieldKind)
    : dataSet_(dataSet), fieldName_(std::move(fieldName)), dataType_(dataType), size_(size), fieldKind_(fieldKind) {}

bool TField::GetData(void* buffer) const {
  // Most values fit the stack buffer: reading a field allocates nothing.
  const auto size = static_cast<std::size_t>(std::max(DataSize(), kMinScratch));
  alignas(8) std::uint8_t small[64];
  std::vector<std::uint8_t> large;
  std::uint8_t* scratch = small;
  if (size > sizeof small) {
    large.resize(size);
    scratch = large.data();
  }
  if (!dataSet_.GetFieldData(*this, scratch)) return false;
  if (buffer != nullptr) std::memcpy(buffer, scratch, static_cast<std::size_t>(DataSize()));
  return true;
}

void TField::SetData(const void* buffer) {
  if (buffer == nullptr || DataSize() >= kMinScratch) {
    dataSet_.SetFieldData(*this, buffer);
    return;
  }
  // Short native forms travel zero-padded, so that a dataset copying a whole
  // stored 8-byte slot (ftDate, ftTime) reads the value and zeros.
  std::uint8_t padded[kMinScratch] = {};
  std::memcpy(padded, buffer, static_cast<std::size_t>(DataSize()));
  dataSet_.SetFieldData(*this, padded);
}

bool TField::IsNull() const { return !GetData(nullptr); }

std::vector<std::uint8_t> TField::ReadValue() const {
  std::vector<std::uint8_t> value(static_cast<std::size_t>(DataSize()));
  if (!GetData(value.data())) value.clear();
  return value;
}

void TField::Change() {
  if (OnChange) OnChange(*this);
}

std::string TField::AsString() const { AccessError("String"); }
void TField::SetAsString(const std::string&) { AccessError("String"); }
std::int32_t TField::AsInteger() const { AccessError("Integer"); }
void TField::SetAsInteger(std::int32_t) { AccessError("Integer"); }
std::int64_t TField::AsLargeInt() const { AccessError("Largeint"); }
void TField::SetAsLargeInt(std::int64_t) { AccessError("Largeint"); }
double TField::AsFloat() const { AccessError("Float"); }
void TField::SetAsFloat(double) { AccessError("Float"); }
bool TField::AsBoolean() const { AccessError("Boolean"); }
void TField::SetAsBoolean(bool) { AccessError("Boolean"); }
double TField::AsDateTime() const { AccessError("DateTime"); }
void TField::SetAsDateTime(double) { AccessError("DateTime"); }

void TField::AccessError(const char* typeName) const {
  DatabaseError("Cannot access field '" + fieldName_ + "' as type " + typeName);
}

void TField::InvalidValue(const std::string& text, const char* kind) const {
  DatabaseError("'" + text + "' is not a valid " + kind + " value for field '" + fieldName_ + "'");
}

}  // namespace ombrel::engine
