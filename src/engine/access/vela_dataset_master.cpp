// The master-detail link of the table cursor.
#include <algorithm>

#include "engine/access/table_filter.h"
#include "engine/access/vela_dataset.h"
#include "engine/access/vela_dataset_internal.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {

// A cursor cannot be its own master: a source whose dataset is this cursor is refused before the
// link receives it. A null source passes the check and goes to the link.
void TVelaDataset::SetMasterSource(TDataSource* source) {
  if (source != nullptr && source->DataSet() == this)
    CursorFail("TVelaDataSet.SetDataSource - Invalid DataSource");
  masterLink_.SetSource(source);
}

// Builds the key fields of the current index, in index order, for the master link to match. The
// identifier pseudo-field becomes the auto-increment column with type ftAutoInc. Field numbers
// outside the field list are skipped. The result is empty when no table is open or no index is
// chosen (indexNo_ < 0).
std::vector<TKeyField> TVelaDataset::CurrentIndexFields() const {
  std::vector<TKeyField> keys;
  if (!tableOpened_ || dataManager_ == nullptr || indexNo_ < 0) return keys;
  const auto& fields = dataManager_->Fields();
  for (int32_t fieldNo : dataManager_->IndexHeader(indexNo_).fieldNos) {
    if (fieldNo == kIdFieldNo) {
      keys.push_back({dataManager_->Header().autoIncName, ftAutoInc});
    } else if (fieldNo >= 0 && fieldNo < static_cast<int32_t>(fields.size())) {
      const TFieldHeader& field = fields[static_cast<size_t>(fieldNo)];
      keys.push_back({field.name, static_cast<TFieldType>(field.type)});
    }
  }
  return keys;
}

bool TVelaDataset::MasterLinkActive() const {
  return masterLink_.Active(CurrentIndexFields());
}

// The expression is built from the same key list that decides activity, so an inactive link gives
// an empty string.
std::string TVelaDataset::MasterExpression() const {
  const std::vector<TKeyField> keys = CurrentIndexFields();
  return masterLink_.Active(keys) ? masterLink_.Expression(keys) : std::string();
}

// A master change reads the detail again only while this cursor is open.
void TVelaDataset::MasterChanged() {
  if (Active()) Refresh();
}

// Keeps in the list being built only the records of the master's current
// record. An expression that fails leaves the list empty.
void TVelaDataset::ApplyMasterLink() {
  if (!MasterLinkActive()) return;
  std::vector<uint8_t> linked;
  try {
    // Key values compare whole: a master "ab" does not take the detail "abc".
    masterParser_.SetOptions(foNoPartialCompare);
    masterParser_.Parse(MasterExpression(), *searchFields_);
    linked = TTableFilter(*dataManager_, *searchFields_).Evaluate(masterParser_);
  } catch (...) {
    // The emptied list is stored with the current change stamp before the error goes on.
    visible_.clear();
    changeSnapshot_ = dataManager_->ChangeStamp();
    throw;
  }
  // linked is indexed by physical record number, so each visible entry must be below its size.
  std::erase_if(visible_, [&](int32_t r) { return !linked[static_cast<size_t>(r)]; });
}

void TVelaDataset::DoOnNewRecord() {
  const std::vector<TKeyField> keys = CurrentIndexFields();
  // The k-th master field is copied into the k-th key field of the current index before the base
  // handler runs.
  if (masterLink_.Active(keys)) {
    const std::vector<TField*> master = masterLink_.MasterFields();
    for (size_t k = 0; k < master.size(); ++k)
      TMasterLink::AssignValue(FieldByName(keys[k].name), *master[k]);
  }
  TDataSet::DoOnNewRecord();
}

}  // namespace ombrel::engine
