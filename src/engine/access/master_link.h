#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/access/data_source.h"
#include "engine/access/field_type.h"

namespace ombrel::engine {

class TField;

// A field of the detail's current index, as the link compares it.
struct TKeyField {
  std::string name;
  TFieldType type = ftUnknown;
};

// The master side of a detail cursor's master-detail link: the data source
// of the master dataset and the master's field names (MasterFields, split
// at commas and semicolons). The detail hears of every change of the
// master through onChange (its activity, its current record, the source
// gone, the source or the field names replaced).
//
// The link narrows the detail when it is active: the master is active, at
// least one master field is named, the detail's current index has at least
// as many fields, and each master field has the type of the index field at
// the same position or both belong to the numeric group (ftSmallint,
// ftInteger, ftWord, ftFloat, ftCurrency, ftAutoInc, ftLargeint).
class TMasterLink : public TDataSource::TClient {
 public:
  explicit TMasterLink(std::function<void()> onChange) : onChange_(std::move(onChange)) {}
  ~TMasterLink() override;
  TMasterLink(const TMasterLink&) = delete;
  TMasterLink& operator=(const TMasterLink&) = delete;

  TDataSource* Source() const { return source_; }
  void SetSource(TDataSource* source);  // tells the detail
  const std::string& FieldNames() const { return fieldNames_; }
  void SetFieldNames(const std::string& fieldNames);  // tells the detail

  // The master's fields named by FieldNames(), in order; empty when the
  // master is missing or inactive. Raises EDatabaseError "Field '<name>'
  // not found" for a name the master lacks.
  std::vector<TField*> MasterFields() const;
  // Whether the link narrows a detail whose current index has indexFields.
  bool Active(const std::vector<TKeyField>& indexFields) const;

  // The expression selecting the detail records of the master's current
  // record: "([k1] = v1) and ([k2] = 'v2')" with the index field names and
  // the master fields' texts, quoted for string, wide-string, date, time
  // and date-time fields (a quote inside doubled); a NULL value, or an
  // empty quoted one, reads "([k1] IS NULL )" first and " and ([k2] IS
  // NULL)" after. REQUIRES: Active(indexFields).
  std::string Expression(const std::vector<TKeyField>& indexFields) const;

  // Gives detail the value of master: NULL clears it; a 64-bit integer
  // detail takes the value as a 64-bit integer; other fields convert by
  // their own type. Raises the fields' conversion errors.
  static void AssignValue(TField& detail, const TField& master);

 private:
  void ActiveChanged() override { onChange_(); }
  void RecordChanged() override { onChange_(); }
  void SourceGone() override;

  std::function<void()> onChange_;
  TDataSource* source_ = nullptr;
  std::string fieldNames_;
};

}  // namespace ombrel::engine
