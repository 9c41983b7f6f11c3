/*
 * Connects a detail cursor to its master's data source and turns the master's current field values
 * into a filter expression for the detail. The link registers itself as a client of the source so
 * that master changes reach the detail through onChange. Active checks that master and index
 * fields agree in count and type before Expression may be used. AssignValue copies master values
 * into detail fields by the detail's type.
 */
#include "engine/access/master_link.h"

#include <cmath>

#include "engine/access/dataset.h"
#include "engine/access/field.h"
#include "engine/access/table_search.h"

namespace ombrel::engine {
namespace {

bool IsNumeric(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftAutoInc:
    case ftLargeint:
      return true;
    default:
      return false;
  }
}

// These are the types whose text is written in quotes in the expression.
bool IsQuoted(TFieldType type) {
  return type == ftString || type == ftWideString || type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsFloat(TFieldType type) {
  return type == ftFloat || type == ftCurrency || type == ftBCD;
}

// A quote inside the value is doubled so that the value cannot end the
// quoted text early.
std::string Quoted(const std::string& text) {
  // Example: the text it's becomes 'it''s'.
  std::string quoted = "'";
  for (char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

}  // namespace

TMasterLink::~TMasterLink() {
  // Unregistering here stops the source from calling a destroyed client.
  if (source_ != nullptr) source_->RemoveClient(this);
}

void TMasterLink::SetSource(TDataSource* source) {
  // Setting the same source again neither re-registers nor notifies the detail.
  if (source == source_) return;
  // The link leaves the old source before joining the new one, so it is never a client of both.
  if (source_ != nullptr) source_->RemoveClient(this);
  source_ = source;
  if (source_ != nullptr) source_->AddClient(this);
  onChange_();
}

void TMasterLink::SetFieldNames(const std::string& fieldNames) {
  fieldNames_ = fieldNames;
  onChange_();
}

void TMasterLink::SourceGone() {
  // The source is going away, so it is only forgotten here and not asked to remove the client.
  source_ = nullptr;
  onChange_();
}

std::vector<TField*> TMasterLink::MasterFields() const {
  std::vector<TField*> fields;
  TDataSet* master = source_ != nullptr ? source_->DataSet() : nullptr;
  if (master == nullptr || !master->Active()) return fields;
  // FieldByName raises for a name the master lacks, so a mistyped name surfaces here rather than
  // yielding fewer fields.
  for (const std::string& name : SplitFieldList(fieldNames_)) fields.push_back(&master->FieldByName(name));
  return fields;
}

bool TMasterLink::Active(const std::vector<TKeyField>& indexFields) const {
  const std::vector<TField*> fields = MasterFields();
  // A detail index shorter than the master field list cannot match every master field by position.
  if (fields.empty() || indexFields.size() < fields.size()) return false;
  for (size_t k = 0; k < fields.size(); ++k) {
    const TFieldType master = fields[k]->DataType(), detail = indexFields[k].type;
    if (master != detail && !(IsNumeric(master) && IsNumeric(detail))) return false;
  }
  return true;
}

std::string TMasterLink::Expression(const std::vector<TKeyField>& indexFields) const {
  const std::vector<TField*> fields = MasterFields();
  std::string expression;
  for (size_t k = 0; k < fields.size(); ++k) {
    const TField& master = *fields[k];
    const std::string& name = indexFields[k].name;
    const bool quoted = IsQuoted(master.DataType());
    // An empty text in a quoted field is treated as NULL, so an empty master string selects detail
    // records whose key is NULL.
    const std::string text = master.IsNull() ? std::string() : master.AsString();
    if (master.IsNull() || (quoted && text.empty())) {
      expression += k == 0 ? "([" + name + "] IS NULL )" : " and ([" + name + "] IS NULL)";
      continue;
    }
    expression += (k == 0 ? "([" : " and ([") + name + "] = " + (quoted ? Quoted(text) : text) + ")";
  }
  return expression;
}

void TMasterLink::AssignValue(TField& detail, const TField& master) {
  if (master.IsNull()) {
    detail.Clear();
    return;
  }
  switch (detail.DataType()) {
    case ftLargeint:
      // A float master is rounded to the nearest integer (half to even in the default rounding
      // mode) before it is stored as 64 bits.
      IsFloat(master.DataType()) ? detail.SetAsLargeInt(std::llrint(master.AsFloat()))
                                 : detail.SetAsLargeInt(master.AsLargeInt());
      return;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
      IsFloat(master.DataType()) ? detail.SetAsFloat(master.AsFloat())
                                 : detail.SetAsLargeInt(master.AsLargeInt());
      return;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      detail.SetAsFloat(master.AsFloat());
      return;
    case ftDate:
    case ftTime:
    case ftDateTime:
      detail.SetAsDateTime(master.AsDateTime());
      return;
    case ftBoolean:
      detail.SetAsBoolean(master.AsBoolean());
      return;
    default:
      // The remaining types, such as strings and bytes, are copied through their text.
      detail.SetAsString(master.AsString());
      return;
  }
}

}  // namespace ombrel::engine
