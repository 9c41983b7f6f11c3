#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/access/search_record.h"

namespace ombrel::engine {

class TVelaDataManager;

// The fields of a table as filter expressions and Locate see them: field
// numbers are the table's (0-based; -1 the auto-increment field), strings
// compare with the engine collation, as the indexes order them.
class TTableSearchFields : public TSearchFields {
 public:
  explicit TTableSearchFields(TVelaDataManager& table) : table_(table) {}
  int FieldNo(const std::string& name) const override;
  TFieldType FieldType(int fieldNo) const override;
  int FieldSize(int fieldNo) const override;
  int CompareText(const std::string& a, const std::string& b, bool caseInsensitive) const override;
  int CompareWideText(const std::u16string& a, const std::u16string& b, bool caseInsensitive) const override;

 private:
  TVelaDataManager& table_;
};

// One stored record image of the table (physical record r, for BLOB values).
class TTableSearchRecord : public TSearchRecord {
 public:
  TTableSearchRecord(TVelaDataManager& table, const char* image, int32_t r) : table_(table), image_(image), r_(r) {}
  bool GetValue(int fieldNo, TSearchValue& value) const override;
  bool IsNull(int fieldNo) const override;
  // The stored bytes of a string field, up to its end mark, without a copy.
  // REQUIRES: fieldNo is an ftString field.
  std::string_view Text(int fieldNo) const;

 private:
  TVelaDataManager& table_;
  const char* image_;
  int32_t r_;
};

// Splits a field list at runs of commas and semicolons, trimming blanks.
std::vector<std::string> SplitFieldList(const std::string& text);

}  // namespace ombrel::engine
