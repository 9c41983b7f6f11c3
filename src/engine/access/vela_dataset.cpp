#include "engine/access/vela_dataset.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/access/text_compare.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/table/vela_data_manager.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {
namespace {

constexpr int kBookmarkArea = 8;  // int32 identifier, flag byte, padding

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

}  // namespace

// Holds the cursor's session lock for a scope.
class TVelaDataset::SessionGuard {
 public:
  explicit SessionGuard(const TVelaDataset& cursor) : session_(cursor.CursorSession()) { session_.Lock(); }
  ~SessionGuard() { session_.Unlock(); }
  SessionGuard(const SessionGuard&) = delete;
  SessionGuard& operator=(const SessionGuard&) = delete;

 private:
  TVelaSession& session_;
};

TVelaDataset::TVelaDataset(const void* owner) : owner_(owner) {
  SetBookmarkSize(kBookmarkArea);
  All().push_back(this);
  if (TVelaSession* named = TVelaSession::AutoNamedSessionOf(owner)) sessionName_ = named->SessionName();
}

std::vector<TVelaDataset*>& TVelaDataset::All() {
  static std::vector<TVelaDataset*> all;
  return all;
}

void TVelaDataset::AdoptSessionName(const void* owner, const std::string& sessionName) {
  if (owner == nullptr) return;
  for (TVelaDataset* cursor : std::vector<TVelaDataset*>(All()))
    if (cursor->owner_ == owner && cursor->sessionName_ != sessionName) cursor->SetSessionName(sessionName);
}

TVelaDataset::~TVelaDataset() {
  std::erase(All(), this);
  try {
    Close();
  } catch (...) {
    // A destructor cannot report; the table storage reports failed flushes.
  }
  if (database_ != nullptr) {
    database_->RemoveCursor(this);
    TVelaDatabase* database = database_;
    database_ = nullptr;
    manager_ = nullptr;
    holdReasons_ = 0;
    try {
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
  if (database != database_) return;
  database_ = nullptr;
  manager_ = nullptr;
  holdReasons_ = 0;
}

// --- Properties

void TVelaDataset::SetSessionName(const std::string& name) {
  Close();
  sessionName_ = name;
}

void TVelaDataset::SetDatabaseName(const std::string& name) {
  Close();
  databaseName_ = name;
  if (!name.empty()) databaseFileName_.clear();
}

void TVelaDataset::SetDatabaseFileName(const std::string& fileName) {
  Close();
  databaseFileName_ = fileName;
  if (!fileName.empty()) databaseName_.clear();
}

void TVelaDataset::SetTableName(const std::string& name) {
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
  if (holdReasons_ == 0) {
    TVelaSession& session = TVelaSessionList::GetSession(sessionName_);
    if (&session != &TVelaSession::Default() && session.FindDatabase(databaseName_, databaseFileName_) == nullptr) {
      TVelaDatabase* elsewhere = TVelaSession::Default().FindDatabase(databaseName_, databaseFileName_);
      if (elsewhere != nullptr && !elsewhere->Connected()) elsewhere->SetSessionName(sessionName_);
    }
    TVelaDatabase* database = session.OpenDatabase(databaseName_, databaseFileName_);
    database->AddCursor(this);
    database_ = database;
    manager_ = database->Manager();
  }
  holdReasons_ = static_cast<uint16_t>(holdReasons_ | (1u << reason));
}

void TVelaDataset::ReleaseDatabase(THoldReason reason) {
  holdReasons_ = static_cast<uint16_t>(holdReasons_ & ~(1u << reason));
  if (holdReasons_ != 0 || database_ == nullptr) return;
  TVelaDatabase* database = database_;
  database->RemoveCursor(this);
  database_ = nullptr;
  manager_ = nullptr;
  database->Session().CloseDatabase(database);
}

TVelaDataManager* TVelaDataset::TableStorage() { return qvGetDataManager(tableName_, manager_); }

bool TVelaDataset::TableUsedByOthers() const {
  if (manager_ == nullptr) return false;
  for (TVelaDataset* cursor : manager_->Cursors())
    if (cursor != this && cursor->dataManager_ != nullptr && SameTextAscii(cursor->tableName_, tableName_))
      return true;
  return false;
}

// --- Opening and closing

void TVelaDataset::InternalOpen() {
  SessionGuard guard(*this);
  HoldDatabase(hrOpen);
  ++deferral_;
  try {
    AttachTable();
    tableOpened_ = true;
    visible_.clear();
    position_ = -1;
    inserting_ = false;
    pendingId_ = 0;
    FillIndexDefs();
    changeSnapshot_ = dataManager_->Header().changeCounter;
    InitFields();
    const TRecordLayout& layout = dataManager_->Layout();
    recordSize_ = layout.recordSize;
    idOffset_ = layout.IdOffset();
    nullMapOffset_ = layout.nullMapOffset;
    fieldCount_ = static_cast<int>(dataManager_->Fields().size());
    searchFields_ = std::make_unique<TTableSearchFields>(*dataManager_);
    idIndexNo_ = -1;
    for (int i = 0; i < dataManager_->IndexCount() && idIndexNo_ < 0; ++i) {
      const IndexHeaderType& index = dataManager_->IndexHeader(i);
      if (index.fieldNos.size() == 1 && index.fieldNos[0] == kIdFieldNo) idIndexNo_ = i;
    }
    idKey_ = dataManager_->NewRecordBuffer();
    filterParsed_ = false;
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
  BuildVisibleList();
}

void TVelaDataset::AttachTable() {
  bool readOnly = readOnly_;
  manager_->AttachCursor(this, readOnly, inMemory_);
  readOnly_ = readOnly;
  TVelaDataManager* dataManager = nullptr;
  int result = 0;
  try {
    std::lock_guard lock(TableStorageLock());
    dataManager = qvGetDataManager(tableName_, manager_);
    link_ = TDatasetLink{};
    link_.readOnly = readOnly_;
    link_.inMemory = inMemory_;
    link_.password = password_;
    link_.caching = CacheEnabled;
    link_.cacheSize = CacheSize;
    link_.buildProgress = [this](double percentDone, bool start, bool finish) {
      ReportBuildProgress(percentDone, start, finish);
    };
    result = dataManager->ConnectDataset(&link_);
  } catch (...) {
    if (dataManager != nullptr && dataManager->IsOpen() == false) qvReleaseDataManager(dataManager);
    manager_->DetachCursor(this);
    throw;
  }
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
  if (link_.readOnly) readOnly_ = true;
  dataManager_ = dataManager;
}

TVelaDataset::TBuildIndexesDisplay& TVelaDataset::BuildIndexesDisplay() {
  static TBuildIndexesDisplay display;
  return display;
}

void TVelaDataset::ReportBuildProgress(double percentDone, bool start, bool finish) {
  if (OnBuildIndexesProgress) {
    OnBuildIndexesProgress(*this, percentDone, start, finish);
    return;
  }
  if (!BuildIndexesDisplay()) return;
  if (start) DisableControls();
  BuildIndexesDisplay()(tableName_, percentDone, start, finish);
  if (finish) EnableControls();
}

void TVelaDataset::ReleaseTableStorage() {
  TVelaDataManager* dataManager = dataManager_;
  dataManager_ = nullptr;
  if (dataManager != nullptr && dataManager->DisconnectDataset(&link_)) qvReleaseDataManager(dataManager);
}

void TVelaDataset::DetachTable() {
  try {
    ReleaseTableStorage();
  } catch (...) {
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
    if (field.type == ftString) size = field.size - 1;
    if (field.type == ftWideString) size = field.size - 2;
    if (field.type == ftBytes) size = field.size;
    FieldDefs().Add(field.name, static_cast<TFieldType>(field.type), size, field.required);
  }
  if (!header.autoIncName.empty()) FieldDefs().Add(header.autoIncName, ftAutoInc);
}

// --- Indexes

void TVelaDataset::FillIndexDefs() {
  indexDefs_.clear();
  const TTableHeader& header = dataManager_->Header();
  const auto& fields = dataManager_->Fields();
  auto nameOf = [&](int32_t fieldNo) {
    if (fieldNo == kIdFieldNo) return header.autoIncName;
    return fieldNo >= 0 && fieldNo < static_cast<int32_t>(fields.size()) ? fields[static_cast<size_t>(fieldNo)].name
                                                                         : std::string();
  };
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    TIndexDef def;
    def.name = index.name;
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
    if ((index.options & ixUnique) && (header.autoIncMarker == kMarkerDefined || !idFirst)) def.options |= ixUnique;
    indexDefs_.push_back(def);
  }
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
    const int type = fieldNo >= 0 ? dataManager_->Fields()[static_cast<size_t>(fieldNo)].type : ftAutoInc;
    if (type != ftString && type != ftWideString) allText = false;
  }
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
  if (!IsEmpty()) InternalSetToRecord(ActiveBuffer());
  indexNo_ = number;
  BuildVisibleList();
  Resync(0);
}

void TVelaDataset::SelectIndexAtOpen() {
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
  if (indexNo_ >= 0 && SameTextAscii(dataManager_->IndexHeader(indexNo_).name, name)) return;
  auto restore = [&] {
    indexName_ = previous;
    if (previous.empty()) indexFieldNames_ = previousFields;
  };
  if (dataManager_->IndexCount() == 0) {
    restore();
    Fail("Error in TVelaDataSet.OpenIndex - empty index header list.");
  }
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
  // The current record is found again by its physical number when that
  // still holds it (no deletion moved it), else by its identifier.
  int32_t currentR = -1, currentId = -1;
  if (position_ >= 0 && position_ < static_cast<int>(visible_.size())) {
    currentR = visible_[static_cast<size_t>(position_)];
    if (currentR < dataManager_->RecordCount()) {
      currentId = IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(currentR)), idOffset_);
    }
  }
  const int32_t count = dataManager_->RecordCount();
  if (indexNo_ >= 0) {
    visible_ = dataManager_->IndexList(indexNo_);
  } else {
    visible_.resize(static_cast<size_t>(count));
    for (int32_t r = 0; r < count; ++r) visible_[static_cast<size_t>(r)] = r;
  }
  position_ = -1;
  if (FilterExpressionActive()) {
    std::vector<bool> accepted;
    try {
      accepted = EvaluateFilter();
    } catch (...) {
      visible_.clear();
      changeSnapshot_ = dataManager_->Header().changeCounter;
      throw;
    }
    std::erase_if(visible_, [&](int32_t r) { return !accepted[static_cast<size_t>(r)]; });
  }
  changeSnapshot_ = dataManager_->Header().changeCounter;
  if (currentId < 0) return;
  if (currentR < count &&
      IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(currentR)), idOffset_) == currentId) {
    position_ = PositionOfRecord(currentR);
  } else {
    position_ = PositionOfId(currentId);
  }
}

void TVelaDataset::RebuildIfStale() {
  if (deferral_ == 0 && dataManager_ != nullptr && changeSnapshot_ != dataManager_->Header().changeCounter)
    BuildVisibleList();
}

int32_t TVelaDataset::IdOf(const std::uint8_t* image, int idOffset) {
  int32_t id = 0;
  std::memcpy(&id, image + idOffset, 4);
  return id;
}

int32_t TVelaDataset::RecordIdAt(int position) {
  int32_t r = visible_[static_cast<size_t>(position)];
  return IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(r)), idOffset_);
}

int TVelaDataset::PositionOfId(int32_t id) {
  const int count = static_cast<int>(visible_.size());
  if (position_ >= 0 && position_ < count && RecordIdAt(position_) == id) return position_;
  if (idIndexNo_ >= 0) {
    // Through the id index to the physical record, then to its place here.
    std::memcpy(idKey_.data() + idOffset_, &id, 4);
    const int32_t p = dataManager_->FindKey(idIndexNo_, idKey_.data());
    if (p < 0 || p >= dataManager_->RecordCount()) return -1;
    const int32_t r = dataManager_->IndexEntry(idIndexNo_, p);
    if (IdOf(reinterpret_cast<const std::uint8_t*>(dataManager_->GetRecord(r)), idOffset_) != id) return -1;
    return PositionOfRecord(r);
  }
  for (int i = 0; i < count; ++i)
    if (RecordIdAt(i) == id) return i;
  return -1;
}

int TVelaDataset::PositionOfRecord(int32_t r) {
  if (static_cast<int32_t>(visible_.size()) == dataManager_->RecordCount()) {
    if (indexNo_ < 0) return r >= 0 && r < dataManager_->RecordCount() ? r : -1;
    return dataManager_->FindRecord(indexNo_, r);
  }
  auto it = std::find(visible_.begin(), visible_.end(), r);
  return it == visible_.end() ? -1 : static_cast<int>(it - visible_.begin());
}

int32_t TVelaDataset::BufferId(TRecordBuffer buffer) const {
  int32_t id = 0;
  std::memcpy(&id, buffer + recordSize_, 4);
  return id;
}

bool TVelaDataset::IsNullBit(const std::uint8_t* buffer, int fieldIndex) const {
  return (buffer[nullMapOffset_ + fieldIndex / 8] >> (fieldIndex % 8)) & 1;
}

void TVelaDataset::SetNullBit(std::uint8_t* buffer, int fieldIndex, bool isNull) const {
  std::uint8_t& byte = buffer[nullMapOffset_ + fieldIndex / 8];
  const auto bit = static_cast<std::uint8_t>(1u << (fieldIndex % 8));
  byte = static_cast<std::uint8_t>(isNull ? byte | bit : byte & ~bit);
}

// --- Record buffers and navigation

TRecordBuffer TVelaDataset::AllocRecordBuffer() {
  return new std::uint8_t[static_cast<size_t>(recordSize_ + kBookmarkArea + CalcFieldsSize())]();
}

void TVelaDataset::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  buffer = nullptr;
}

TGetResult TVelaDataset::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.GetRecord - no table was opened.");
  RebuildIfStale();
  const int count = static_cast<int>(visible_.size());
  auto failure = [&](TGetResult result) {
    if (doCheck && result == grError) Fail("TVelaDataSet.GetRecord - No records");
    return result;
  };
  if (count == 0) return failure(mode == gmPrior ? grBOF : mode == gmNext ? grEOF : grError);
  if (ActiveBuffer() != nullptr && BufferRecordCount() > 0) {
    int32_t id = pendingId_ != 0 ? pendingId_ : BufferId(ActiveBuffer());
    pendingId_ = 0;
    if (id <= dataManager_->Header().highestAutoInc) {
      int found = PositionOfId(id);
      if (found >= 0) position_ = found;
    } else {
      position_ = count;
    }
  }
  DropBlobCaches();
  while (true) {
    if (mode == gmNext) {
      if (position_ >= count - 1) {
        position_ = count;
        return grEOF;
      }
      ++position_;
    } else if (mode == gmPrior) {
      if (position_ <= 0) {
        position_ = -1;
        return grBOF;
      }
      --position_;
    } else if (position_ < 0 || position_ >= count) {
      return failure(grError);
    }
    const char* image = dataManager_->GetRecord(visible_[static_cast<size_t>(position_)]);
    std::memcpy(buffer, image, static_cast<size_t>(recordSize_));
    std::memset(buffer + recordSize_, 0, kBookmarkArea);
    std::memcpy(buffer + recordSize_, buffer + idOffset_, 4);
    buffer[recordSize_ + 4] = bfCurrent;
    GetCalcFields(buffer);
    if (FilterRecord(buffer)) return grOK;
    if (mode == gmCurrent) return failure(grError);
  }
}

void TVelaDataset::InternalLast() {
  SessionGuard guard(*this);
  RebuildIfStale();
  position_ = static_cast<int>(visible_.size());
}

void TVelaDataset::InternalSetToRecord(TRecordBuffer buffer) {
  SessionGuard guard(*this);
  RebuildIfStale();
  int found = PositionOfId(BufferId(buffer));
  if (found >= 0) position_ = found;
}

void TVelaDataset::InternalGotoBookmark(const std::uint8_t* bookmark) {
  SessionGuard guard(*this);
  RebuildIfStale();
  int32_t id = 0;
  std::memcpy(&id, bookmark, 4);
  pendingId_ = id;
  position_ = std::min(PositionOfId(id), static_cast<int>(visible_.size()) - 1);
}

void TVelaDataset::GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) {
  std::memcpy(data, buffer + recordSize_, kBookmarkArea);
}

void TVelaDataset::SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) {
  std::memcpy(buffer + recordSize_, data, 4);
}

TBookmarkFlag TVelaDataset::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[recordSize_ + 4]);
}

void TVelaDataset::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[recordSize_ + 4] = static_cast<std::uint8_t>(flag);
}

int TVelaDataset::CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second) {
  int32_t a = 0, b = 0;
  std::memcpy(&a, first, 4);
  std::memcpy(&b, second, 4);
  if (a == b) return 0;
  SessionGuard guard(*this);
  RebuildIfStale();
  return PositionOfId(a) > PositionOfId(b) ? 1 : -1;
}

bool TVelaDataset::BookmarkValid(const TBookmark& bookmark) {
  if (bookmark.size() < 4 || !tableOpened_) return false;
  SessionGuard guard(*this);
  RebuildIfStale();
  int32_t id = 0;
  std::memcpy(&id, bookmark.data(), 4);
  return PositionOfId(id) >= 0;
}

// --- Counting

int TVelaDataset::GetRecordCount() {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.GetRecordCount - no table was opened.");
  RebuildIfStale();
  return static_cast<int>(visible_.size());
}

int TVelaDataset::GetRecNo() {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.GetRecNo - no table was opened.");
  RebuildIfStale();
  if (visible_.empty()) return 0;
  TRecordBuffer active = ActiveBuffer();
  if (active == nullptr) return 1;
  int found = PositionOfId(BufferId(active));
  if (found >= 0) return found + 1;
  return State() == dsInsert ? dataManager_->RecordCount() + 1 : 0;
}

void TVelaDataset::SetRecNo(int value) {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.SetRecNo - no table was opened.");
  RebuildIfStale();
  if (dataManager_->RecordCount() == 0 || value < 1 || value > dataManager_->RecordCount() || !Active() ||
      value == GetRecNo())
    return;
  CheckBrowseMode();
  DoBeforeScroll();
  position_ = std::min(value, static_cast<int>(visible_.size())) - 1;
  if (Filtered() && OnFilterRecord) {
    TRecordBuffer probe = AllocRecordBuffer();
    const char* image = dataManager_->GetRecord(visible_[static_cast<size_t>(position_)]);
    std::memcpy(probe, image, static_cast<size_t>(recordSize_));
    bool accepted = FilterRecord(probe);
    FreeRecordBuffer(probe);
    if (!accepted) {
      First();
      for (int i = 1; i < value && !Eof(); ++i) Next();
      DoAfterScroll();
      return;
    }
  }
  pendingId_ = RecordIdAt(position_);
  Resync(rmCenter);
  DoAfterScroll();
}

// --- Field data

bool TVelaDataset::GetFieldData(const TField& field, void* destination) {
  // While filtering or calculating, GetRecord already holds the session lock.
  std::optional<SessionGuard> guard;
  if (State() != dsFilter && State() != dsCalcFields) guard.emplace(*this);
  TRecordBuffer buffer = StateBuffer();
  if (buffer == nullptr) return false;
  if (field.Calculated()) {
    const std::uint8_t* slot = buffer + recordSize_ + kBookmarkArea + field.Offset();
    if (slot[0] == 0) return false;
    std::memcpy(destination, slot + 1, static_cast<size_t>(field.DataSize()));
    return true;
  }
  const int index = field.FieldNo() - 1;
  if (field.DataType() == ftAutoInc && index == fieldCount_) {
    std::memcpy(destination, buffer + idOffset_, 4);
    return true;
  }
  if (index < 0 || index >= fieldCount_)
    Fail("Error in TVelaDataSet.GetFieldData - FieldNo=." + std::to_string(field.FieldNo()) + " 0 pointer!");
  if (IsNullBit(buffer, index)) return false;
  if (IsBlobFieldType(field.DataType())) return true;
  const TFieldHeader& header = dataManager_->Fields()[static_cast<size_t>(index)];
  const std::uint8_t* slot = buffer + dataManager_->Layout().fieldOffsets[static_cast<size_t>(index)];
  const auto size = static_cast<size_t>(std::min(field.DataSize(), static_cast<int>(header.size)));
  std::memcpy(destination, slot, size);
  if (field.DataType() == ftDate) {
    int32_t day = 0;
    std::memcpy(&day, slot, 4);
    if (DateCodec::IsNullDateField(day)) return false;
  }
  if (field.DataType() == ftDateTime) {
    double milliseconds = 0;
    std::memcpy(&milliseconds, slot, 8);
    if (DateCodec::IsNullDateTimeField(milliseconds)) return false;
  }
  return true;
}

void TVelaDataset::SetFieldData(TField& field, const void* source) {
  SessionGuard guard(*this);
  const TDataSetState state = State();
  if (state != dsEdit && state != dsInsert && state != dsCalcFields && state != dsFilter && state != dsNewValue &&
      state != dsInternalCalc)
    throw VTblException(1085, "", Name());
  TRecordBuffer buffer = StateBuffer();
  if (buffer == nullptr) throw VTblException(1085, "", Name());
  const auto dataSize = static_cast<size_t>(field.DataSize());
  if (field.Calculated()) {
    std::uint8_t* slot = buffer + recordSize_ + kBookmarkArea + field.Offset();
    slot[0] = source != nullptr;
    if (source != nullptr) std::memcpy(slot + 1, source, dataSize);
  } else {
    const int index = field.FieldNo() - 1;
    if (index > fieldCount_) Fail("Error in TVelaDataSet.SetFieldData - FieldNo > fieldCount.");
    if (field.DataType() == ftAutoInc && index == fieldCount_) return;
    if (index < 0)
      Fail("Error in TVelaDataSet.SetFieldData - FieldNo=." + std::to_string(field.FieldNo()) + " 0 pointer!");
    const TFieldHeader& header = dataManager_->Fields()[static_cast<size_t>(index)];
    const auto slotSize = static_cast<size_t>(header.size);
    std::uint8_t* slot = buffer + dataManager_->Layout().fieldOffsets[static_cast<size_t>(index)];
    bool isNull = source == nullptr;
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    if (!isNull) {
      switch (field.DataType()) {
        case ftString: isNull = bytes[0] == 0; break;
        case ftWideString: isNull = bytes[0] == 0 && bytes[1] == 0; break;
        case ftDate: {
          int32_t day = 0;
          std::memcpy(&day, bytes, 4);
          isNull = day == 0;
          break;
        }
        case ftDateTime: {
          double milliseconds = 0;
          std::memcpy(&milliseconds, bytes, 8);
          isNull = DateCodec::IsNullDateTimeField(milliseconds);
          break;
        }
        default: break;
      }
    }
    SetNullBit(buffer, index, isNull);
    if (!IsBlobFieldType(field.DataType())) {
      std::memset(slot, 0, slotSize);
      if (!isNull) {
        if (field.DataType() == ftString) {
          const size_t n = strnlen(reinterpret_cast<const char*>(bytes), slotSize - 1);
          std::memcpy(slot, bytes, n);
        } else if (field.DataType() == ftWideString) {
          size_t n = 0;
          while (n + 1 < dataSize && n + 2 <= slotSize - 2 && (bytes[n] != 0 || bytes[n + 1] != 0)) n += 2;
          std::memcpy(slot, bytes, n);
        } else {
          std::memcpy(slot, bytes, std::min(dataSize, slotSize));
        }
      }
    }
  }
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue) FieldChanged(field);
}

void TVelaDataset::ClearCalcFields(TRecordBuffer buffer) {
  std::memset(buffer + recordSize_ + kBookmarkArea, 0, static_cast<size_t>(CalcFieldsSize()));
}

// --- Editing

void TVelaDataset::InternalInitRecord(TRecordBuffer buffer) {
  std::vector<char> fresh = dataManager_->NewRecordBuffer();
  std::memset(buffer, 0, static_cast<size_t>(recordSize_ + kBookmarkArea));
  std::memcpy(buffer, fresh.data(), std::min(fresh.size(), static_cast<size_t>(recordSize_)));
  std::memcpy(buffer + recordSize_, buffer + idOffset_, 4);
}

void TVelaDataset::CheckRequired(const std::uint8_t* buffer) const {
  const auto& fields = dataManager_->Fields();
  for (int i = 0; i < fieldCount_; ++i)
    if (fields[static_cast<size_t>(i)].required && IsNullBit(buffer, i))
      Fail("Field '" + fields[static_cast<size_t>(i)].name + "' must have a value");
}

void TVelaDataset::CheckUniqueKeys(std::uint8_t* buffer, const char* operation, bool onlyUnique) {
  const char* record = reinterpret_cast<const char*>(buffer);
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    const uint8_t wanted = onlyUnique ? ixUnique : (ixUnique | ixPrimary);
    if ((index.options & wanted) == 0) continue;
    int32_t p = dataManager_->FindKey(i, record);
    if (p < 0 || p >= dataManager_->RecordCount()) continue;
    const char* found = dataManager_->GetRecord(dataManager_->IndexEntry(i, p));
    if (dataManager_->CompareRecords(i, found, record) != 0) continue;
    const bool idIndex = index.fieldNos.size() == 1 && index.fieldNos[0] == kIdFieldNo;
    if (idIndex && inserting_) {
      int32_t id = dataManager_->Header().highestAutoInc + 1;
      std::memcpy(buffer + idOffset_, &id, 4);
      std::memcpy(buffer + recordSize_, &id, 4);
      continue;
    }
    if (IdOf(reinterpret_cast<const std::uint8_t*>(found), idOffset_) != IdOf(buffer, idOffset_))
      throw EDatabaseError(std::string("TVelaDataSet.") + operation + " - key violation.\r\nTable name = \"" +
                           tableName_ + "\".\r\nUnique index name = \"" + index.name + "\".");
  }
}

void TVelaDataset::StoreInserted(std::uint8_t* buffer) {
  const char* record = reinterpret_cast<const char*>(buffer);
  if (dataManager_->HasBlobs()) {
    dataManager_->qvAddBLOBRecord();
    WriteBlobCaches(buffer, dataManager_->RecordCount());
  }
  int32_t p = dataManager_->qvAppendRecord(record, indexNo_);
  const int32_t r = dataManager_->RecordCount() - 1;
  if (FilterExpressionActive()) {
    // Restrictions: the record joins the list at its place only when the
    // filter expression accepts it.
    const int before = position_;
    position_ = -1;
    BuildVisibleList();
    const int found = PositionOfRecord(r);
    position_ = found >= 0 ? found : before;
    return;
  }
  if (p < 0 || p > static_cast<int32_t>(visible_.size())) p = static_cast<int32_t>(visible_.size());
  visible_.insert(visible_.begin() + p, r);
  position_ = p;
}

void TVelaDataset::StoreEdited(std::uint8_t* buffer) {
  const char* record = reinterpret_cast<const char*>(buffer);
  int old = PositionOfId(IdOf(buffer, idOffset_));
  if (old < 0) Fail("Error in TVelaDataSet.InternalPost - record not found.");
  const int32_t r = visible_[static_cast<size_t>(old)];
  if (dataManager_->HasBlobs()) WriteBlobCaches(buffer, r);
  int32_t p = dataManager_->qvUpdateRecord(record, indexNo_, r);
  if (FilterExpressionActive()) {
    // Restrictions: a record the filter no longer accepts leaves the list and
    // the cursor stands on the following entry.
    position_ = -1;
    BuildVisibleList();
    const int found = PositionOfRecord(r);
    position_ = found >= 0 ? found : std::min(old, static_cast<int>(visible_.size()) - 1);
    return;
  }
  if (p < 0) return;
  visible_.erase(visible_.begin() + old);
  p = std::min<int32_t>(p, static_cast<int32_t>(visible_.size()));
  visible_.insert(visible_.begin() + p, r);
  position_ = p;
}

void TVelaDataset::InternalPost() {
  SessionGuard guard(*this);
  if (readOnly_) Fail("Error in TVelaDataSet.InternalPost - table is read only.");
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalPost - table is not open.");
  if (State() != dsEdit && State() != dsInsert) Fail("Error in TVelaDataSet.InternalPost - invalid state.");
  TRecordBuffer buffer = ActiveBuffer();
  if (buffer == nullptr) Fail("Error in TVelaDataSet.InternalPost - 0 pointer to buffer.");
  RebuildIfStale();
  position_ = std::clamp(position_, -1, static_cast<int>(visible_.size()) - 1);
  CheckRequired(buffer);
  std::vector<std::uint8_t> saved(buffer, buffer + recordSize_ + kBookmarkArea);
  try {
    CheckUniqueKeys(buffer, "InternalPost", false);
    pendingId_ = IdOf(buffer, idOffset_);
    dataManager_->SetAutoFlush(false);
    try {
      if (State() == dsInsert) {
        StoreInserted(buffer);
      } else {
        StoreEdited(buffer);
      }
    } catch (...) {
      dataManager_->SetAutoFlush(true);
      throw;
    }
    // Switching auto-flush on runs the flush check at once: the write-back
    // log is written when it is large, long or old enough.
    dataManager_->SetAutoFlush(true);
  } catch (...) {
    std::memcpy(buffer, saved.data(), saved.size());
    pendingId_ = 0;
    BuildVisibleList();
    throw;
  }
  inserting_ = false;
  DropBlobCaches();
  changeSnapshot_ = dataManager_->Header().changeCounter;
}

void TVelaDataset::InternalAddRecord(TRecordBuffer buffer) {
  SessionGuard guard(*this);
  if (buffer == nullptr) Fail("Error in TVelaDataSet.InternalAddRecord - 0 pointer to Buffer.");
  if (readOnly_) Fail("Error in TVelaDataSet.InternalAddRecord - table is read only.");
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalPost - table is not open.");
  RebuildIfStale();
  CheckRequired(buffer);
  CheckUniqueKeys(buffer, "InternalAddRecord", true);
  pendingId_ = IdOf(buffer, idOffset_);
  dataManager_->SetAutoFlush(false);
  try {
    StoreInserted(buffer);
  } catch (...) {
    dataManager_->SetAutoFlush(true);
    throw;
  }
  dataManager_->SetAutoFlush(true);
  changeSnapshot_ = dataManager_->Header().changeCounter;
}

void TVelaDataset::InternalDelete() {
  SessionGuard guard(*this);
  if (readOnly_) Fail("Error in TVelaDataSet.InternalDelete - table is read only.");
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalDelete - table is not open.");
  RebuildIfStale();
  if (visible_.empty()) Fail("Error in TVelaDataSet.InternalDelete - no records in table.");
  position_ = std::clamp(position_, 0, static_cast<int>(visible_.size()) - 1);
  const int32_t r = visible_[static_cast<size_t>(position_)];
  const int32_t last = dataManager_->RecordCount() - 1;
  DropBlobCaches();
  // The BLOB row goes the way of the record: freed, and the last row moved
  // into its slot.
  if (dataManager_->HasBlobs()) dataManager_->qvDeleteBLOBRecord(r);
  dataManager_->qvDeleteRecord(indexNo_, r);
  visible_.erase(visible_.begin() + position_);
  if (r != last) std::replace(visible_.begin(), visible_.end(), last, r);
  position_ = std::min(position_, static_cast<int>(visible_.size()) - 1);
  changeSnapshot_ = dataManager_->Header().changeCounter;
}

// --- Filter expressions

bool TVelaDataset::FilterExpressionActive() const {
  return Filtered() && Filter().find_first_not_of(" \t\r\n") != std::string::npos;
}

void TVelaDataset::FilterChanged() {
  filterParsed_ = false;
  BuildVisibleList();
}

std::vector<bool> TVelaDataset::EvaluateFilter() {
  if (!filterParsed_ || filterParser_.Expression() != Filter()) {
    filterParsed_ = false;
    filterParser_.SetOptions(FilterOptions());
    filterParser_.Parse(Filter(), *searchFields_);
    filterParsed_ = true;
  }
  const int32_t count = dataManager_->RecordCount();
  std::vector<bool> accepted(static_cast<size_t>(count));
  for (int32_t r = 0; r < count; ++r)
    accepted[static_cast<size_t>(r)] =
        filterParser_.Evaluate(TTableSearchRecord(*dataManager_, dataManager_->GetRecord(r), r));
  return accepted;
}

// --- Find commands

bool TVelaDataset::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  const bool blank = Filter().find_first_not_of(" \t\r\n") == std::string::npos;
  if (blank || (BDELikeFilter && !Filtered())) {
    if (restart) {
      goForward ? First() : Last();
    } else {
      goForward ? Next() : Prior();
    }
    return goForward ? !Eof() : !Bof();
  }
  SessionGuard guard(*this);
  RebuildIfStale();
  if (restart || findRecordCount_ != dataManager_->RecordCount()) {
    TFilterOptions options = FilterOptions();
    if (Filter().size() < 2 || Filter()[Filter().size() - 2] != '*') options |= foNoPartialCompare;
    findParser_.SetOptions(options);
    findParser_.Parse(Filter(), *searchFields_);
    findList_.clear();
    for (int32_t r : visible_)
      if (findParser_.Evaluate(TTableSearchRecord(*dataManager_, dataManager_->GetRecord(r), r))) findList_.push_back(r);
    findRecordCount_ = dataManager_->RecordCount();
    if (restart) {
      findPosition_ = goForward ? -1 : static_cast<int>(findList_.size());
    } else {
      // Continue from the current record.
      const int32_t current = position_ >= 0 && position_ < static_cast<int>(visible_.size())
                                  ? visible_[static_cast<size_t>(position_)]
                                  : -1;
      auto it = std::find(findList_.begin(), findList_.end(), current);
      findPosition_ = it == findList_.end() ? (goForward ? -1 : static_cast<int>(findList_.size()))
                                            : static_cast<int>(it - findList_.begin());
    }
  }
  const int step = goForward ? 1 : -1;
  for (int p = findPosition_ + step; p >= 0 && p < static_cast<int>(findList_.size()); p += step) {
    const int position = PositionOfRecord(findList_[static_cast<size_t>(p)]);
    if (position < 0) continue;
    findPosition_ = p;
    position_ = position;
    pendingId_ = RecordIdAt(position);
    Resync(rmExact | rmCenter);
    DoAfterScroll();
    return true;
  }
  return false;
}

// --- Locate and Lookup

int TVelaDataset::FittingIndex(int fieldNo, bool caseInsensitive) const {
  const bool text = fieldNo >= 0 && (dataManager_->Fields()[static_cast<size_t>(fieldNo)].type == ftString ||
                                     dataManager_->Fields()[static_cast<size_t>(fieldNo)].type == ftWideString);
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    if (index.fieldNos.size() != 1 || index.fieldNos[0] != fieldNo || !index.Ascending(0)) continue;
    if (text && index.CaseInsensitive(0) != caseInsensitive) continue;
    return i;
  }
  return -1;
}

bool TVelaDataset::AcceptedByOnFilter(int32_t r) {
  if (!Filtered() || !OnFilterRecord) return true;
  TRecordBuffer probe = AllocRecordBuffer();
  std::memcpy(probe, dataManager_->GetRecord(r), static_cast<size_t>(recordSize_));
  std::memcpy(probe + recordSize_, probe + idOffset_, 4);
  bool accepted = false;
  try {
    accepted = FilterRecord(probe);
  } catch (...) {
    FreeRecordBuffer(probe);
    throw;
  }
  FreeRecordBuffer(probe);
  return accepted;
}

int32_t TVelaDataset::FindFirstMatch(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                                     bool caseInsensitive, bool partial) {
  RebuildIfStale();
  if (visible_.empty()) return -1;
  const std::vector<std::string> names = SplitFieldList(keyFields);
  if (names.empty()) return -1;
  std::vector<TSearchCondition> conditions;
  for (size_t k = 0; k < names.size(); ++k) {
    const int fieldNo = searchFields_->FieldNo(names[k]);
    if (fieldNo == TSearchFields::kUnknownField)
      Fail("Error in TVelaDataManager.InternalGetFieldNo - field \"" + names[k] + "\" not found!");
    const TVariant& value = keyValues.size() == 1 ? keyValues[0] : keyValues.at(k);
    TSearchCondition condition(fieldNo, names[k], soEqual);
    if (std::optional<std::string> text = VariantToText(value)) condition.SetValue(*text);
    condition.SetPartial(partial);
    condition.Prepare(*searchFields_);
    conditions.push_back(std::move(condition));
  }
  const TVariant& last = keyValues.empty() ? TVariant{} : keyValues.size() == 1 ? keyValues[0] : keyValues.back();
  if (VarIsNull(last)) return -1;
  auto matches = [&](int32_t r) {
    TTableSearchRecord record(*dataManager_, dataManager_->GetRecord(r), r);
    for (const TSearchCondition& condition : conditions)
      if (!condition.Matches(record, *searchFields_, caseInsensitive)) return false;
    return true;
  };
  const int index = conditions.size() == 1 ? FittingIndex(conditions[0].FieldNo(), caseInsensitive) : -1;
  if (index < 0) {
    for (int32_t r : visible_)
      if (matches(r) && AcceptedByOnFilter(r)) return r;
    return -1;
  }
  // The index orders records as the condition compares them: the first
  // position not below the value starts the run of equal keys.
  TSearchCondition below(conditions[0].FieldNo(), names[0], soLess);
  if (conditions[0].HasValue()) below.SetValue(conditions[0].ValueText());
  below.SetPartial(partial);
  below.Prepare(*searchFields_);
  int32_t low = 0, high = dataManager_->RecordCount();
  while (low < high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t r = dataManager_->IndexEntry(index, middle);
    if (below.Matches(TTableSearchRecord(*dataManager_, dataManager_->GetRecord(r), r), *searchFields_,
                      caseInsensitive)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  int32_t best = -1;
  int bestPosition = 0;
  for (int32_t p = low; p < dataManager_->RecordCount(); ++p) {
    const int32_t r = dataManager_->IndexEntry(index, p);
    if (!matches(r)) break;
    const int position = PositionOfRecord(r);
    if (position < 0 || (best >= 0 && position >= bestPosition) || !AcceptedByOnFilter(r)) continue;
    best = r;
    bestPosition = position;
    if (index == indexNo_) break;  // the run is already in the cursor's order
  }
  return best;
}

bool TVelaDataset::Locate(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                          TLocateOptions options) {
  SessionGuard guard(*this);
  CheckBrowseMode();
  if (!tableOpened_) return false;
  const int32_t r = FindFirstMatch(keyFields, keyValues, (options & loCaseInsensitive) != 0,
                                   (options & loPartialKey) != 0);
  if (r < 0) return false;
  DoBeforeScroll();
  const int position = PositionOfRecord(r);
  if (position < 0)
    Fail("TVelaDataSet.SetTablePositionByPhysRecNo - record not found, physRecNo = " + std::to_string(r) +
         ", result = " + std::to_string(position) + ", recCount = " + std::to_string(visible_.size()));
  position_ = position;
  pendingId_ = RecordIdAt(position);
  Resync(rmExact | rmCenter);
  DoAfterScroll();
  return true;
}

TVariant TVelaDataset::Lookup(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                              const std::string& resultFields) {
  SessionGuard guard(*this);
  CheckBrowseMode();
  if (!tableOpened_) return {};
  const int32_t r = FindFirstMatch(keyFields, keyValues, false, false);
  if (r < 0) return {};
  const std::vector<std::string> names = SplitFieldList(resultFields);
  if (names.empty()) return {};
  TTableSearchRecord record(*dataManager_, dataManager_->GetRecord(r), r);
  const int fieldNo = searchFields_->FieldNo(names[0]);
  if (fieldNo == TSearchFields::kUnknownField)
    Fail("Error in TVelaDataManager.InternalGetFieldNo - field \"" + names[0] + "\" not found!");
  TSearchValue value;
  if (!record.GetValue(fieldNo, value)) return {};
  switch (searchFields_->FieldType(fieldNo)) {
    case ftString:
    case ftMemo:
    case ftFmtMemo: return value.text;
    case ftBoolean: return value.integer != 0;
    case ftSmallint:
    case ftWord:
    case ftInteger:
    case ftAutoInc: return static_cast<int32_t>(value.integer);
    case ftLargeint: return static_cast<int64_t>(value.integer);
    case ftDate:
      if (DateCodec::IsNullDateField(static_cast<int32_t>(value.integer))) return {};
      return TDateValue{DateCodec::FromDateField(static_cast<int32_t>(value.integer))};
    case ftTime: return TDateValue{DateCodec::FromTimeField(static_cast<int32_t>(value.integer))};
    case ftDateTime:
      if (DateCodec::IsNullDateTimeField(value.number)) return {};
      return TDateValue{DateCodec::FromDateTimeField(value.number)};
    case ftFloat:
    case ftCurrency:
    case ftBCD: return value.number;
    default: return {};
  }
}

void TVelaDataset::InternalCancel() {
  inserting_ = false;
  DropBlobCaches();
}

// --- BLOB streams

void TVelaDataset::DropBlobCaches() {
  for (TBlobCacheSlot& slot : blobCaches_) {
    if (!slot.loaded && !slot.modified) continue;
    slot = TBlobCacheSlot{};
  }
}

int32_t TVelaDataset::CurrentPhysicalRecord() {
  TRecordBuffer active = ActiveBuffer();
  if (active == nullptr || IsEmpty()) return -1;
  int found = PositionOfId(BufferId(active));
  return found < 0 ? -1 : visible_[static_cast<size_t>(found)];
}

void TVelaDataset::WriteBlobCaches(std::uint8_t* buffer, int32_t row) {
  for (int i = 0; i < fieldCount_; ++i) {
    TBlobCacheSlot& slot = blobCaches_[static_cast<size_t>(i)];
    if (!slot.modified) continue;
    if (row < 0)
      Fail("Error in TVelaDataSet.qvWriteBLOBValue - error while detecting physical position, tPos = " +
           std::to_string(row));
    dataManager_->WriteBLOBValue(&slot.data, i, row);
    SetNullBit(buffer, i, slot.data.empty());
  }
}

std::unique_ptr<TVelaBlobStream> TVelaDataset::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  if (mode != bmRead && readOnly_) Fail("Error in TVelaDataset.CreateBlobStream - Dataset is read only!");
  return std::make_unique<TVelaBlobStream>(*this, field, mode);
}

std::vector<char>& TVelaDataset::BlobCache(const TField& field, bool forWriting, bool& hasRecord) {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalCreateBLOBStream - table is not opened.");
  const int index = field.FieldNo() - 1;
  if (index < 0 || index >= fieldCount_ || !IsBlobType(dataManager_->Fields()[static_cast<size_t>(index)].type))
    Fail("Error in TVelaDataSet.InternalCreateBLOBStream - field \"" + field.FieldName() + "\" is not a BLOB.");
  TBlobCacheSlot& slot = blobCaches_[static_cast<size_t>(index)];
  const bool editing = State() == dsEdit || State() == dsInsert;
  hasRecord = ActiveBuffer() != nullptr && (!IsEmpty() || State() == dsInsert);
  if (!editing || !slot.loaded) {
    slot = TBlobCacheSlot{};
    slot.loaded = true;
    RebuildIfStale();
    const int32_t r = State() == dsInsert ? -1 : CurrentPhysicalRecord();
    if (hasRecord && r >= 0 && !IsNullBit(ActiveBuffer(), index)) dataManager_->ReadBLOBValue(slot.data, index, r);
  }
  if (forWriting) {
    slot.data.clear();
    slot.modified = true;
  }
  return slot.data;
}

void TVelaDataset::BlobWritten(TField& field, bool empty) {
  if (State() != dsEdit && State() != dsInsert) return;
  SetNullBit(ActiveBuffer(), field.FieldNo() - 1, empty);
  FieldChanged(field);
}

}  // namespace ombrel::engine
