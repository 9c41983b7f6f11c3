/*
 * Implements the table cursor's life cycle. Construction enters the cursor in a process-wide list.
 * Opening holds the database through the session, attaches the table storage shared per table and
 * store, reads the layout and index definitions, and picks an index; closing undoes these steps in
 * reverse. The visible list of physical record numbers is built from the current index, the
 * filter's accepted records and the master link. It is rebuilt when the storage's change stamp
 * differs from the one taken at the last build, and the current record is found again by its
 * physical number or its identifier.
 */
#include "engine/access/vela_dataset.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/access/text_compare.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_dataset_internal.h"
#include "engine/access/vela_session.h"
#include "engine/table/vela_data_manager.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {
namespace {

// Bytes reserved after the stored record image for the bookmark (identifier, flag byte, padding);
// set at construction and again at each open.
constexpr int kBookmarkArea = kCursorBookmarkArea;

// Being noreturn lets the switch in AttachTable go without breaks and lets IndexNumberForFields
// end on the raise without a return.
[[noreturn]] void Fail(const std::string& message) { CursorFail(message); }

}  // namespace

TVelaDataset::TVelaDataset(const void* owner) : owner_(owner) {
  SetBookmarkSize(kBookmarkArea);
  All().push_back(this);
  // A cursor whose owner has an automatically named session starts in that session.
  if (TVelaSession* named = TVelaSession::AutoNamedSessionOf(owner)) sessionName_ = named->SessionName();
}

// Never destroyed: the static sessions still reach it when the program ends.
std::vector<TVelaDataset*>& TVelaDataset::All() {
  static auto* all = new std::vector<TVelaDataset*>();
  return *all;
}

void TVelaDataset::AdoptSessionName(const void* owner, const std::string& sessionName) {
  // Cursors without an owner are never grouped, so a null owner changes nothing.
  if (owner == nullptr) return;
  // The loop walks a copy, so cursors added to or removed from All while SetSessionName closes one
  // do not disturb the iteration.
  for (TVelaDataset* cursor : std::vector<TVelaDataset*>(All()))
    if (cursor->owner_ == owner && cursor->sessionName_ != sessionName) cursor->SetSessionName(sessionName);
}

TVelaDataset::~TVelaDataset() {
  // Leaving the list first keeps AdoptSessionName from reaching a cursor that is being destroyed.
  std::erase(All(), this);
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the table storage reports failed flushes.
  }
  // The database can still be held here when a table operation or delete reason is set, or when
  // Close threw before releasing it; every reason is then dropped at once and the database is
  // closed directly.
  if (database_ != nullptr) {
    database_->RemoveCursor(this);
    TVelaDatabase* database = database_;
    database_ = nullptr;
    manager_ = nullptr;
    holdReasons_ = 0;
    try {
      // A failing close is swallowed, like the failing Close above.
      database->Session().CloseDatabase(database);
    } catch (...) {
    }
  }
}

TVelaSession& TVelaDataset::CursorSession() const {
  if (database_ != nullptr) return database_->Session();
  return TVelaSessionList::GetSession(sessionName_);
}

void TVelaDataset::DatabaseGone(TVelaDatabase* database) {
  // Only the cursor's own database clears it; no RemoveCursor or CloseDatabase follows, since the
  // database is already going away.
  if (database != database_) return;
  database_ = nullptr;
  manager_ = nullptr;
  holdReasons_ = 0;
}

// --- Properties

void TVelaDataset::SetSessionName(const std::string& name) {
  // The held database belongs to the previous session, so the cursor closes before the name
  // changes.
  Close();
  sessionName_ = name;
}

void TVelaDataset::SetDatabaseName(const std::string& name) {
  Close();
  databaseName_ = name;
  // A non-empty name clears the file name; an empty one leaves the file name as it was, so setting
  // "" never wipes both.
  if (!name.empty()) databaseFileName_.clear();
}

void TVelaDataset::SetDatabaseFileName(const std::string& fileName) {
  Close();
  databaseFileName_ = fileName;
  if (!fileName.empty()) databaseName_.clear();
}

void TVelaDataset::SetTableName(const std::string& name) {
  // Unlike SetReadOnly, which closes the cursor, this raises on an open cursor.
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", Name());
  tableName_ = name;
}

void TVelaDataset::SetReadOnly(bool readOnly) {
  Close();
  readOnly_ = readOnly;
}

void TVelaDataset::SetInMemory(bool inMemory) {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", Name());
  inMemory_ = inMemory;
}

void TVelaDataset::SetExclusive(bool exclusive) {
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", Name());
  exclusive_ = exclusive;
}

// --- Holding the database

void TVelaDataset::HoldDatabase(THoldReason reason) {
  // Only the first reason opens the database; later reasons just add their bit.
  if (holdReasons_ == 0) {
    TVelaSession& session = TVelaSessionList::GetSession(sessionName_);
    // A named session lacking the database takes over an unconnected database of that name from
    // the default session before OpenDatabase runs in the named session.
    if (&session != &TVelaSession::Default() && session.FindDatabase(databaseName_, databaseFileName_) == nullptr) {
      TVelaDatabase* elsewhere = TVelaSession::Default().FindDatabase(databaseName_, databaseFileName_);
      if (elsewhere != nullptr && !elsewhere->Connected()) elsewhere->SetSessionName(sessionName_);
    }
    TVelaDatabase* database = session.OpenDatabase(databaseName_, databaseFileName_);
    database->AddCursor(this);
    database_ = database;
    manager_ = database->Manager();
  }
  // One bit per reason, e.g. hrDelete (12) sets 4096; holding a reason twice sets the same bit, so
  // holds are not counted per call.
  holdReasons_ = static_cast<uint16_t>(holdReasons_ | (1u << reason));
}

void TVelaDataset::ReleaseDatabase(THoldReason reason) {
  holdReasons_ = static_cast<uint16_t>(holdReasons_ & ~(1u << reason));
  // Releasing a reason that was never held, or with others still set, keeps the database.
  if (holdReasons_ != 0 || database_ == nullptr) return;
  TVelaDatabase* database = database_;
  database->RemoveCursor(this);
  database_ = nullptr;
  manager_ = nullptr;
  // The cursor is unlisted and its pointers cleared before CloseDatabase, so the database no
  // longer reaches it while closing.
  database->Session().CloseDatabase(database);
}

// Without a held database manager_ is null and qvGetDataManager raises.
TVelaDataManager* TVelaDataset::TableStorage() { return qvGetDataManager(tableName_, manager_); }

bool TVelaDataset::TableUsedByOthers() const {
  if (manager_ == nullptr) return false;
  // Counts only other cursors of the same store with storage attached and the same table name,
  // compared without regard to ASCII case.
  for (TVelaDataset* cursor : manager_->Cursors())
    if (cursor != this && cursor->dataManager_ != nullptr && SameTextAscii(cursor->tableName_, tableName_))
      return true;
  return false;
}

// --- Opening and closing

void TVelaDataset::InternalOpen() {
  SessionGuard guard(*this);
  HoldDatabase(hrOpen);
  // While deferral_ is above zero BuildVisibleList returns at once, so no list is built from a
  // half-set index, layout or field state.
  ++deferral_;
  // Any failure detaches the table and releases the open reason in reverse order, then rethrows.
  try {
    AttachTable();
    tableOpened_ = true;
    visible_.clear();
    listStale_ = false;
    position_ = -1;
    lastRead_ = {};
    inserting_ = false;
    pendingId_ = 0;
    FillIndexDefs();
    // The snapshot taken here is what RebuildIfStale compares with the storage's stamp later.
    changeSnapshot_ = dataManager_->ChangeStamp();
    InitFields();
    const TRecordLayout& layout = dataManager_->Layout();
    recordSize_ = layout.recordSize;
    idOffset_ = layout.IdOffset();
    nullMapOffset_ = layout.nullMapOffset;
    fieldCount_ = static_cast<int>(dataManager_->Fields().size());
    searchFields_ = std::make_unique<TTableSearchFields>(*dataManager_);
    idIndexNo_ = -1;
    // The first index whose only field is the record identifier; PositionOfId searches through it.
    for (int i = 0; i < dataManager_->IndexCount() && idIndexNo_ < 0; ++i) {
      const IndexHeaderType& index = dataManager_->IndexHeader(i);
      if (index.fieldNos.size() == 1 && index.fieldNos[0] == kIdFieldNo) idIndexNo_ = i;
    }
    idKey_ = dataManager_->NewRecordBuffer();
    filterParsed_ = false;
    // One cache slot per table field, all unloaded.
    blobCaches_.assign(static_cast<size_t>(fieldCount_), TBlobCacheSlot{});
    SetBookmarkSize(kBookmarkArea);
    SelectIndexAtOpen();
  } catch (...) {
    --deferral_;
    DetachTable();
    ReleaseDatabase(hrOpen);
    throw;
  }
  --deferral_;
  // When the first move waits, the list is only marked stale and is built at its first use.
  if (FirstMoveWaits()) {
    MarkListStale();
  } else {
    BuildVisibleList();
  }
}

void TVelaDataset::InternalRefresh() {
  if (FirstMovePending()) {
    MarkListStale();
  } else {
    BuildVisibleList();
  }
}

void TVelaDataset::AttachTable() {
  // AttachCursor can turn readOnly true when the store is read-only; the cursor keeps that value.
  bool readOnly = readOnly_;
  manager_->AttachCursor(this, readOnly, inMemory_);
  readOnly_ = readOnly;
  TVelaDataManager* dataManager = nullptr;
  int result = 0;
  try {
    // Getting or creating the storage and connecting to it happen under the table-storage lock,
    // which comes after the manager lock in the engine's order.
    std::lock_guard lock(TableStorageLock());
    dataManager = qvGetDataManager(tableName_, manager_);
    // The link is reset so nothing from an earlier open carries over.
    link_ = TDatasetLink{};
    link_.readOnly = readOnly_;
    link_.inMemory = inMemory_;
    link_.password = password_;
    link_.caching = CacheEnabled;
    link_.cacheSize = CacheSize;
    link_.buildProgress = [this](double percentDone, bool start, bool finish) {
      ReportBuildProgress(percentDone, start, finish);
    };
    if (repairOpen_) dataManager->SetRepairMode(true);
    result = dataManager->ConnectDataset(&link_);
  } catch (...) {
    // A storage that never opened is freed so that no unopened entry stays registered; an open one
    // is shared and stays.
    if (dataManager != nullptr && dataManager->IsOpen() == false) qvReleaseDataManager(dataManager);
    manager_->DetachCursor(this);
    throw;
  }
  // Codes -1, -3, -4 and -5 have their own texts; any other nonzero code, -2 included, gives the
  // generic one.
  if (result != 0) {
    if (!dataManager->IsOpen()) qvReleaseDataManager(dataManager);
    manager_->DetachCursor(this);
    const std::string table = "TVelaDataset.OpenTable - table \"" + tableName_;
    switch (result) {
      case -1: Fail(table + "\" does not exist.");
      case -3: Fail("TVelaDataset.OpenTable - invalid password.");
      case -4: Fail(table + "\" does not exist or some files of table are missed or locked.");
      case -5: Fail(table + "\" has a corrupted blob headers.");
      default: Fail("TVelaDataset.OpenTable - error.");
    }
  }
  // The storage may make the link read-only during connection; the cursor follows it.
  if (link_.readOnly) readOnly_ = true;
  dataManager_ = dataManager;
}

TVelaDataset::TBuildIndexesDisplay& TVelaDataset::BuildIndexesDisplay() {
  static TBuildIndexesDisplay display;
  return display;
}

void TVelaDataset::ReportBuildProgress(double percentDone, bool start, bool finish) {
  // A handler on the cursor takes precedence over the installed display; with neither, progress is
  // dropped.
  if (OnBuildIndexesProgress) {
    OnBuildIndexesProgress(*this, percentDone, start, finish);
    return;
  }
  if (!BuildIndexesDisplay()) return;
  // Controls stay disabled from the start report to the finish report.
  if (start) DisableControls();
  BuildIndexesDisplay()(tableName_, percentDone, start, finish);
  if (finish) EnableControls();
}

void TVelaDataset::ReleaseTableStorage() {
  TVelaDataManager* dataManager = dataManager_;
  // The pointer is cleared before disconnecting, so a throw does not leave the cursor pointing at
  // a storage it left.
  dataManager_ = nullptr;
  // When DisconnectDataset returns true the storage is unregistered and freed.
  if (dataManager != nullptr && dataManager->DisconnectDataset(&link_)) qvReleaseDataManager(dataManager);
}

void TVelaDataset::DetachTable() {
  try {
    ReleaseTableStorage();
  } catch (...) {
    // Even when releasing the storage throws, the cursor leaves the manager and is marked closed
    // before the rethrow.
    if (manager_ != nullptr) manager_->DetachCursor(this);
    tableOpened_ = false;
    throw;
  }
  if (manager_ != nullptr) manager_->DetachCursor(this);
  tableOpened_ = false;
}

void TVelaDataset::InternalClose() {
  SessionGuard guard(*this);
  try {
    DetachTable();
  } catch (...) {
    // The list is cleared and the open reason released on both paths, so a failed detach still
    // lets go of the database.
    visible_.clear();
    position_ = -1;
    ReleaseDatabase(hrOpen);
    throw;
  }
  visible_.clear();
  position_ = -1;
  ReleaseDatabase(hrOpen);
}

void TVelaDataset::InternalInitFieldDefs() {
  const TTableHeader& header = dataManager_->Header();
  for (const TFieldHeader& field : dataManager_->Fields()) {
    int size = 0;
    // String slots carry a terminator: a stored string size of 21 gives a definition size of 20,
    // and wide strings lose two bytes; other types except bytes get 0.
    if (field.type == ftString) size = field.size - 1;
    if (field.type == ftWideString) size = field.size - 2;
    if (field.type == ftBytes) size = field.size;
    FieldDefs().Add(field.name, static_cast<TFieldType>(field.type), size, field.required);
  }
  // The AutoInc field is not in Fields() (fieldCount_ leaves it out) and is added last under the
  // header's name.
  if (!header.autoIncName.empty()) FieldDefs().Add(header.autoIncName, ftAutoInc);
}

// --- Indexes

void TVelaDataset::FillIndexDefs() {
  indexDefs_.clear();
  const TTableHeader& header = dataManager_->Header();
  const auto& fields = dataManager_->Fields();
  auto nameOf = [&](int32_t fieldNo) {
    // The identifier field maps to the AutoInc name; an out-of-range number yields an empty name.
    if (fieldNo == kIdFieldNo) return header.autoIncName;
    return fieldNo >= 0 && fieldNo < static_cast<int32_t>(fields.size()) ? fields[static_cast<size_t>(fieldNo)].name
                                                                         : std::string();
  };
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    TIndexDef def;
    def.name = index.name;
    // Both flags start true only for an index with fields and any field that breaks them clears
    // them; fields A (case-insensitive) and B give caseInsFields "A" but no ixCaseInsensitive.
    bool allCi = !index.fieldNos.empty(), allDesc = !index.fieldNos.empty();
    for (size_t k = 0; k < index.fieldNos.size(); ++k) {
      const std::string name = nameOf(index.fieldNos[k]);
      def.fields += (k == 0 ? "" : ";") + name;
      if (index.CaseInsensitive(k)) {
        def.caseInsFields += (def.caseInsFields.empty() ? "" : ";") + name;
      } else {
        allCi = false;
      }
      if (!index.Ascending(k)) {
        def.descFields += (def.descFields.empty() ? "" : ";") + name;
      } else {
        allDesc = false;
      }
    }
    if (allCi) def.options |= ixCaseInsensitive;
    if (allDesc) def.options |= ixDescending;
    if (index.options & ixPrimary) def.options |= ixPrimary;
    bool idFirst = !index.fieldNos.empty() && index.fieldNos[0] == kIdFieldNo;
    // A unique index led by the identifier is reported unique only when the AutoInc marker is
    // defined.
    if ((index.options & ixUnique) && (header.autoIncMarker == kMarkerDefined || !idFirst)) def.options |= ixUnique;
    indexDefs_.push_back(def);
  }
  internalIndexDefs_.clear();
  for (const TIndexDef& def : indexDefs_)
    if (def.name.empty() || (def.name[0] != '@' && def.name[0] != '$')) internalIndexDefs_.push_back(def);
}

int TVelaDataset::IndexNumberOf(const std::string& name) const {
  for (int i = 0; i < dataManager_->IndexCount(); ++i)
    if (SameTextAscii(dataManager_->IndexHeader(i).name, name)) return i;
  return -1;
}

int TVelaDataset::IndexNumberForFields(const std::string& fieldNames) const {
  const std::vector<std::string> wanted = SplitFieldList(fieldNames);
  bool allText = !wanted.empty();
  for (const std::string& name : wanted) {
    const int fieldNo = dataManager_->InternalGetFieldNo(name);
    // An unknown name counts as AutoInc, so it makes the key non-text.
    const int type = fieldNo >= 0 ? dataManager_->Fields()[static_cast<size_t>(fieldNo)].type : ftAutoInc;
    if (type != ftString && type != ftWideString) allText = false;
  }
  // Positions in indexDefs_ follow header order, so i is also the index number. For a text key
  // Name, a case-insensitive index on Name is skipped and a case-sensitive Name;ID index is taken.
  for (size_t i = 0; i < indexDefs_.size(); ++i) {
    const std::vector<std::string> fields = SplitFieldList(indexDefs_[i].fields);
    if (fields.size() < wanted.size()) continue;
    bool leading = true;
    for (size_t k = 0; k < wanted.size() && leading; ++k) leading = SameTextAscii(fields[k], wanted[k]);
    if (!leading || (allText && (indexDefs_[i].options & ixCaseInsensitive))) continue;
    return static_cast<int>(i);
  }
  Fail("Index for fields \"" + fieldNames + "\" does not exist.");
}

void TVelaDataset::SetIndexFieldNames(const std::string& fieldNames) {
  SessionGuard guard(*this);
  if (!Active()) {
    indexFieldNames_ = fieldNames;
    indexName_.clear();
    return;
  }
  // A failing selection leaves the previous one in force.
  const int number =
      fieldNames.empty() ? (dataManager_->IndexCount() > 0 ? 0 : -1) : IndexNumberForFields(fieldNames);
  indexFieldNames_ = fieldNames;
  indexName_.clear();
  ApplyIndex(number);
}

void TVelaDataset::ApplyIndex(int number) {
  CheckBrowseMode();
  // The current record is placed first so BuildVisibleList can find it again in the new order.
  if (FirstMovePending()) {  // no current record to keep: the walk comes later
    indexNo_ = number;
    MarkListStale();
    return;
  }
  if (!IsEmpty()) InternalSetToRecord(ActiveBuffer());
  indexNo_ = number;
  BuildVisibleList();
  Resync(0);
}

void TVelaDataset::SelectIndexAtOpen() {
  // IndexName wins over IndexFieldNames; with neither, the first index is used.
  indexNo_ = dataManager_->IndexCount() > 0 ? 0 : -1;
  if (indexName_.empty()) {
    if (!indexFieldNames_.empty()) indexNo_ = IndexNumberForFields(indexFieldNames_);
    return;
  }
  int number = IndexNumberOf(indexName_);
  if (number < 0) Fail("TVelaDataSet.InternalOpen - Invalid index name '" + indexName_ + "'");
  indexNo_ = number;
}

void TVelaDataset::SetIndexName(const std::string& name) {
  SessionGuard guard(*this);
  const std::string previous = indexName_;
  const std::string previousFields = indexFieldNames_;
  indexName_ = name;
  indexFieldNames_.clear();
  if (!Active()) return;
  // Selecting the index already in force does no rebuild.
  if (indexNo_ >= 0 && SameTextAscii(dataManager_->IndexHeader(indexNo_).name, name)) return;
  auto restore = [&] {
    indexName_ = previous;
    // The field names come back only when no name was in force, since the two exclude each other.
    if (previous.empty()) indexFieldNames_ = previousFields;
  };
  if (dataManager_->IndexCount() == 0) {
    restore();
    Fail("Error in TVelaDataSet.OpenIndex - empty index header list.");
  }
  // An empty name selects index 0.
  int number = name.empty() ? 0 : IndexNumberOf(name);
  if (number < 0) {
    restore();
    Fail("Error in TVelaDataSet.OpenIndex - index \"" + name + "\" not found!");
  }
  ApplyIndex(number);
}

// --- The visible list

void TVelaDataset::BuildVisibleList() {
  if (deferral_ > 0 || dataManager_ == nullptr) return;
  listStale_ = false;
  // The current record is found again by its physical number when that
  // still holds it (no deletion moved it), else by its identifier.
  int32_t currentR = -1, currentId = -1;
  // The current record's physical number and identifier are read before the list is replaced; the
  // count check skips a number past the table's end.
  if (position_ >= 0 && position_ < static_cast<int>(visible_.size())) {
    currentR = visible_[static_cast<size_t>(position_)];
    if (currentR < dataManager_->RecordCount()) {
      currentId = IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(currentR)), idOffset_);
    }
  }
  const int32_t count = dataManager_->RecordCount();
  position_ = -1;
  if (FilterExpressionActive()) {
    std::vector<uint8_t> accepted;
    try {
      accepted = EvaluateFilter();
    } catch (...) {
      // On a failed evaluation the list is left empty and the snapshot is taken, so no rebuild is
      // tried again until the table changes or the list is marked stale.
      visible_.clear();
      changeSnapshot_ = dataManager_->ChangeStamp();
      throw;
    }
    // Every record is written and the end moves past the accepted ones: no
    // branch on the bit, which a sparse filter would mispredict.
    visible_.resize(static_cast<size_t>(count));
    int32_t* out = visible_.data();
    size_t kept = 0;
    // Each record is written at out[kept], and kept moves on only when its byte is 1. Accepted
    // {1,0,1} walked in the order 2,0,1 gives {2,0}. visible_ holds count slots, so out[kept]
    // stays in range.
    auto keep = [&](int32_t r) {
      out[kept] = r;
      kept += accepted[static_cast<size_t>(r)];
    };
    if (indexNo_ >= 0) {
      dataManager_->VisitIndexRange(indexNo_, 0, count, keep);
    } else {
      for (int32_t r = 0; r < count; ++r) keep(r);
    }
    visible_.resize(kept);
  } else if (indexNo_ >= 0) {
    visible_ = dataManager_->IndexList(indexNo_);
  } else {
    visible_.resize(static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r) visible_[static_cast<size_t>(r)] = r;
  }
  // The master link narrows whatever list was built above.
  ApplyMasterLink();
  changeSnapshot_ = dataManager_->ChangeStamp();
  if (currentId < 0) return;
  // The physical number is trusted only while it still holds the same identifier; after a deletion
  // has shifted records, the identifier is searched instead.
  if (currentR < count &&
      IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(currentR)), idOffset_) == currentId) {
    position_ = PositionOfRecord(currentR);
  } else {
    position_ = PositionOfId(currentId);
  }
}

void TVelaDataset::RebuildIfStale() {
  if (deferral_ == 0 && dataManager_ != nullptr && (listStale_ || changeSnapshot_ != dataManager_->ChangeStamp()))
    BuildVisibleList();
}

int32_t TVelaDataset::IdOf(const std::uint8_t* image, int idOffset) {
  int32_t id = 0;
  // Copying avoids a misaligned 4-byte read from the record image.
  std::memcpy(&id, image + idOffset, 4);
  return id;
}

int32_t TVelaDataset::RecordIdAt(int position) {
  int32_t r = visible_[static_cast<size_t>(position)];
  return IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(r)), idOffset_);
}

int TVelaDataset::PositionOfId(int32_t id) {
  const int count = static_cast<int>(visible_.size());
  // The current position is tried first since it usually still holds the record.
  if (position_ >= 0 && position_ < count && RecordIdAt(position_) == id) return position_;
  if (idIndexNo_ >= 0) {
    // Through the id index to the physical record, then to its place here.
    std::memcpy(idKey_.data() + idOffset_, &id, 4);
    const int32_t p = dataManager_->FindKey(idIndexNo_, idKey_.data());
    if (p < 0 || p >= dataManager_->RecordCount()) return -1;
    const int32_t r = dataManager_->IndexEntry(idIndexNo_, p);
    // The entry found must hold exactly that identifier; otherwise -1, without falling back to the
    // scan below.
    if (IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(r)), idOffset_) != id) return -1;
    return PositionOfRecord(r);
  }
  for (int i = 0; i < count; ++i)
    if (RecordIdAt(i) == id) return i;
  return -1;
}

int TVelaDataset::PositionOfRecord(int32_t r) {
  // When the list is as long as the table it is taken to hold every record, so the physical number
  // is the position in physical order, and the index finds it in index order; otherwise the list
  // is searched.
  if (static_cast<int32_t>(visible_.size()) == dataManager_->RecordCount()) {
    if (indexNo_ < 0) return r >= 0 && r < dataManager_->RecordCount() ? r : -1;
    return dataManager_->FindRecord(indexNo_, r);
  }
  auto it = std::find(visible_.begin(), visible_.end(), r);
  return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

int32_t TVelaDataset::BufferId(TRecordBuffer buffer) const {
  int32_t id = 0;
  // The identifier sits at the start of the bookmark area, right after the stored image.
  std::memcpy(&id, buffer + recordSize_, 4);
  return id;
}

bool TVelaDataset::IsNullBit(const std::uint8_t* buffer, int fieldIndex) const {
  // Field 10 reads bit 2 of the tenth byte's neighbour, byte 1 of the NULL map.
  return (buffer[nullMapOffset_ + fieldIndex / 8] >> (fieldIndex % 8)) & 1;
}

void TVelaDataset::SetNullBit(std::uint8_t* buffer, int fieldIndex, bool isNull) const {
  std::uint8_t& byte = buffer[nullMapOffset_ + fieldIndex / 8];
  const auto bit = static_cast<std::uint8_t>(1u << (fieldIndex % 8));
  byte = static_cast<std::uint8_t>(isNull ? byte | bit : byte & ~bit);
}

}  // namespace ombrel::engine
