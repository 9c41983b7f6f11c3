#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/access/data_source.h"
#include "engine/access/dataset.h"
#include "engine/access/master_link.h"
#include "engine/access/search_parser.h"
#include "engine/access/table_search.h"
#include "engine/access/vela_blob_stream.h"
#include "engine/table/table_definitions.h"

namespace ombrel::engine {

class TVelaDatabase;
class TVelaDatabaseManager;
class TVelaDataManager;
class TVelaSession;

// The table cursor: a dataset over one table of a store, reached through its
// database (DatabaseName, or DatabaseFileName through an on-demand database)
// and the table storage object shared by every cursor on that table.
//
// It keeps a visible list: the table's physical record numbers in the order
// of the current index. The list is rebuilt whenever the table's change
// counter moved (another cursor changed the table), so every cursor sees
// every change at its next navigation step, keeping its current record.
// OnFilterRecord is asked while moving; it is not part of the visible list
// and RecordCount does not count it.
//
// Record buffer: the stored record image of the table (field slots, record
// identifier, NULL bit map, CRC slot), then the bookmark area (int32
// identifier, one flag byte, padding to 8), then the calculated-field area.
// A bookmark is the record identifier.
//
// Errors are EngineError with the engine's texts ("TVelaDataset.OpenTable -
// table \"X\" does not exist.", "Error in TVelaDataSet.InternalPost - table
// is read only.", "Field 'X' must have a value", ...), VTblException 1085
// for a field written outside the edit states, and EDatabaseError for key
// violations.
class TVelaDataset : public TDataSet {
 public:
  using TBuildIndexesProgressEvent =
      std::function<void(TVelaDataset& sender, double percentDone, bool start, bool finish)>;
  using TTableProgressEvent = std::function<void(TVelaDataset& sender, double percentDone, int process)>;

  // owner: the owning component's tag, or nullptr.
  explicit TVelaDataset(const void* owner = nullptr);
  ~TVelaDataset() override;
  const void* Owner() const { return owner_; }
  // Gives a session name to every cursor of owner whose name differs.
  static void AdoptSessionName(const void* owner, const std::string& sessionName);

  // --- Where the table is (changing any of these closes the cursor)
  const std::string& SessionName() const { return sessionName_; }
  void SetSessionName(const std::string& name);
  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);          // clears DatabaseFileName
  const std::string& DatabaseFileName() const { return databaseFileName_; }
  void SetDatabaseFileName(const std::string& fileName);  // clears DatabaseName
  const std::string& TableName() const { return tableName_; }
  void SetTableName(const std::string& name);             // REQUIRES: inactive

  // --- Options
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);  // closes an open cursor first
  bool InMemory() const { return inMemory_; }
  void SetInMemory(bool inMemory);  // REQUIRES: inactive
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password) { password_ = password; }
  bool CacheEnabled = true;
  // Records the table storage caches, handed over by the first cursor that
  // opens the table (the cache covers the table only when it is at least a
  // fiftieth of it).
  int CacheSize = 1000;
  // With BDELikeFilter set and Filtered off, the find commands are plain moves.
  bool BDELikeFilter = false;
  // Repair-open: the table opens with its storage in repair mode (damaged
  // BLOB headers tolerated) so that as much as possible can be read.
  bool RepairOpen() const { return repairOpen_; }
  void SetRepairOpen(bool on) { repairOpen_ = on; }
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool exclusive);  // REQUIRES: inactive
  // The engine version "6.20 "; writing it has no effect.
  static std::string CurrentVersion() { return "6.20 "; }

  // --- Index selection. IndexName picks an index of IndexDefs by name
  // (without regard to case; empty: the table's first index). On an open
  // cursor an unknown name raises "TVelaDataSet.InternalOpen - Invalid index
  // name '<name>'" at open, or "Index '<name>' not found" when set.
  const std::string& IndexName() const { return indexName_; }
  void SetIndexName(const std::string& name);
  // Selects the first index whose fields begin with these (split at "," or
  // ";"; string keys need a case-sensitive index); clears IndexName. Raises
  // "Index for fields \"<text>\" does not exist." when none fits.
  const std::string& IndexFieldNames() const { return indexFieldNames_; }
  void SetIndexFieldNames(const std::string& fieldNames);
  // The table's index definitions, filled at open (in header order).
  const std::vector<TIndexDef>& IndexDefs() const { return indexDefs_; }
  std::vector<TIndexDef>& EditIndexDefs() { return indexDefs_; }
  // The same without the indexes made automatically or for a while (names
  // beginning with "@" or "$").
  const std::vector<TIndexDef>& InternalIndexDefs() const { return internalIndexDefs_; }

  // --- Events of table operations
  // Index building reports here; without a handler, to the application's
  // installed progress display (none: silent).
  TBuildIndexesProgressEvent OnBuildIndexesProgress;
  using TBuildIndexesDisplay = std::function<void(const std::string& tableName, double percentDone, bool start,
                                                  bool finish)>;
  static void SetBuildIndexesDisplay(TBuildIndexesDisplay display) { BuildIndexesDisplay() = std::move(display); }
  TTableProgressEvent OnProgress;

  // --- Engine side
  TVelaDatabase* Database() const { return database_; }
  TVelaDataManager* DataManager() const { return dataManager_; }
  // The session the cursor works in: its database's, else SessionName's.
  TVelaSession& CursorSession() const;
  // Called by a database that is being destroyed while this cursor lists it.
  void DatabaseGone(TVelaDatabase* database);
  // The visible list (physical record numbers in index order), for checks.
  const std::vector<int32_t>& VisibleList() {
    RebuildIfStale();
    return visible_;
  }
  int Position() const { return position_; }

  // A stream over the BLOB value of field in the current record (see
  // TVelaBlobStream). Raises "Error in TVelaDataset.CreateBlobStream -
  // Dataset is read only!" for writing on a read-only cursor.
  std::unique_ptr<TVelaBlobStream> CreateBlobStream(TField& field, TBlobStreamMode mode);
  // For TVelaBlobStream: the cache of the field's value, loaded from the
  // table outside edit and insert; emptied when forWriting. hasRecord tells
  // whether there is a current record. Raises "Error in TVelaDataSet.
  // InternalCreateBLOBStream - table is not opened." on a closed table.
  std::vector<char>& BlobCache(const TField& field, bool forWriting, bool& hasRecord);
  // For TVelaBlobStream: a written value closed; sets the NULL bit by size.
  void BlobWritten(TField& field, bool empty);

  // --- Master-detail link (see TMasterLink for when it is active).
  // While active, the visible list holds only the records whose leading
  // fields of the current index equal the master's MasterFields: the
  // expression MasterExpression() is evaluated over the table at every
  // rebuild, and a change of the master's record rebuilds the list and
  // re-reads the records (the cursor stays on its record when still
  // visible, else goes to the following one). A new record takes the
  // master's values in those index fields. Raises "TVelaDataSet.
  // SetDataSource - Invalid DataSource" for a source whose dataset is this
  // cursor; an unknown master field name raises EDatabaseError "Field
  // '<name>' not found" when the link is evaluated.
  TDataSource* MasterSource() const { return masterLink_.Source(); }
  void SetMasterSource(TDataSource* source);
  const std::string& MasterFields() const { return masterLink_.FieldNames(); }
  void SetMasterFields(const std::string& fieldNames) { masterLink_.SetFieldNames(fieldNames); }
  bool MasterLinkActive() const;
  // The link's expression for the master's current record; empty when the
  // link is not active.
  std::string MasterExpression() const;

  // Makes the first record (in the current index order, among the visible
  // ones that OnFilterRecord accepts) whose key fields equal the values
  // current. A single key field with a fitting index, or several fields:
  // the records matching the most selective field (TLocateCandidates) are
  // tested against the others, then against visibility and OnFilterRecord
  // in the cursor's order. A single field without such an
  // index is found by walking the visible list without asking
  // OnFilterRecord: when it rejects the record found, moving there raises
  // the dataset's "Enregistrement non trouvé".
  bool Locate(const std::string& keyFields, const std::vector<TVariant>& keyValues,
              TLocateOptions options) override;
  // The value of resultFields (one field) of the first matching record; the
  // cursor stays where it was.
  TVariant Lookup(const std::string& keyFields, const std::vector<TVariant>& keyValues,
                  const std::string& resultFields) override;

  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  void SetRecNo(int value) override;

 protected:
  // Reasons for holding the database.
  enum THoldReason { hrOpen = 0, hrTableOperation = 3, hrDelete = 12 };
  void HoldDatabase(THoldReason reason);
  void ReleaseDatabase(THoldReason reason);
  // The table storage object for a table operation on a closed cursor;
  // REQUIRES: the database is held.
  TVelaDataManager* TableStorage();
  TDatasetLink& Link() { return link_; }
  void RefreshIndexDefs() { FillIndexDefs(); }
  bool TableUsedByOthers() const;

  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  int GetRecordSize() override { return recordSize_; }
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool IsCursorOpen() const override { return tableOpened_; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override { position_ = -1; }
  void InternalLast() override;
  void InternalSetToRecord(TRecordBuffer buffer) override;
  void InternalGotoBookmark(const std::uint8_t* bookmark) override;
  void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  int CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalInsert() override { inserting_ = true; }
  void InternalPost() override;
  void InternalCancel() override;
  void InternalDelete() override;
  void InternalRefresh() override;
  bool GetCanModify() override { return !readOnly_; }
  // The move to the first record waits for the cursor's first use (see
  // TDataSet): a cursor is often read through other means, or moved before
  // any read, and the move needs the whole visible list (a filter's walk,
  // or an index list checked against the records).
  bool FirstMoveMayWait() const override { return true; }
  void ClearCalcFields(TRecordBuffer buffer) override;
  int GetRecordCount() override;
  int GetRecNo() override;
  void FilterChanged() override;
  // The find commands over the records that satisfy Filter.
  bool FindRecord(bool restart, bool goForward) override;
  // Fills the index fields of a new record from the master, then OnNewRecord.
  void DoOnNewRecord() override;

  // The record identifier of the active buffer.
  int32_t ActiveRecordId() const;
  // Copies source's current stored record image into the active buffer and
  // gives it the identifier id. REQUIRES: insert or edit state, same layout.
  void CopyRecordImage(const TVelaDataset& source, int32_t id);
  // The same from a stored record image of size bytes.
  void CopyRecordImage(const std::uint8_t* image, int size, int32_t id);
  // The stored record image of the active buffer (nullptr: none).
  const std::uint8_t* ActiveRecordImage() const { return ActiveBuffer(); }

  // Adds a whole record at once: the checks of a post, then the insert path.
  void InternalAddRecord(TRecordBuffer buffer);

 private:
  class SessionGuard;

  void AttachTable();
  void DetachTable();
  void SelectIndexAtOpen();
  void FillIndexDefs();
  int IndexNumberOf(const std::string& name) const;
  int IndexNumberForFields(const std::string& fieldNames) const;
  void ApplyIndex(int number);
  void BuildVisibleList();
  // The list is made at its first use (while the first move waits, nothing
  // needs it, and its index's first query would be spent on it).
  void MarkListStale() { listStale_ = true; }
  void RebuildIfStale();
  int32_t RecordIdAt(int position);
  int PositionOfId(int32_t id);
  int PositionOfRecord(int32_t r);
  static int32_t IdOf(const std::uint8_t* image, int idOffset);
  int32_t BufferId(TRecordBuffer buffer) const;
  bool IsNullBit(const std::uint8_t* buffer, int fieldIndex) const;
  void SetNullBit(std::uint8_t* buffer, int fieldIndex, bool isNull) const;
  void CheckRequired(const std::uint8_t* buffer) const;
  void CheckUniqueKeys(std::uint8_t* buffer, const char* operation, bool onlyUnique);
  void StoreInserted(std::uint8_t* buffer);
  void StoreEdited(std::uint8_t* buffer);
  void ReleaseTableStorage();
  // Locate and Lookup: the physical record found, or -1.
  int32_t FindFirstMatch(const std::string& keyFields, const std::vector<TVariant>& keyValues, bool caseInsensitive,
                         bool partial);
  int FittingIndex(int fieldNo, bool caseInsensitive) const;
  int32_t FirstCandidate(const std::vector<TSearchCondition>& conditions, bool caseInsensitive);
  int32_t FirstVisibleAccepted(const std::vector<int32_t>& records);
  // Master-detail: the fields of the current index; a master change; the
  // link applied to the visible list being built.
  std::vector<TKeyField> CurrentIndexFields() const;
  void MasterChanged();
  void ApplyMasterLink();
  // Whether a posted record must be checked before it enters the list.
  bool Restricted() const { return FilterExpressionActive() || MasterLinkActive(); }
  bool AcceptedByOnFilter(int32_t r);
  bool FilterExpressionActive() const;
  // One byte per physical record: 1 when it satisfies Filter.
  std::vector<uint8_t> EvaluateFilter();
  void ReportBuildProgress(double percentDone, bool start, bool finish);
  static TBuildIndexesDisplay& BuildIndexesDisplay();
  void DropBlobCaches();
  void WriteBlobCaches(std::uint8_t* buffer, int32_t row);
  int32_t CurrentPhysicalRecord();

  struct TBlobCacheSlot {
    std::vector<char> data;
    bool loaded = false;
    bool modified = false;
  };

  static std::vector<TVelaDataset*>& All();

  const void* owner_;
  std::string sessionName_;
  std::string databaseName_;
  std::string databaseFileName_;
  std::string tableName_;
  std::string indexName_;
  std::string indexFieldNames_;
  std::string password_;
  bool readOnly_ = false;
  bool inMemory_ = false;
  bool exclusive_ = false;
  bool repairOpen_ = false;

  bool tableOpened_ = false;
  TVelaDatabase* database_ = nullptr;
  TVelaDatabaseManager* manager_ = nullptr;
  uint16_t holdReasons_ = 0;            // bit per THoldReason
  TVelaDataManager* dataManager_ = nullptr;
  TDatasetLink link_;                   // what the table storage knows of this cursor
  std::vector<TIndexDef> indexDefs_;
  std::vector<TIndexDef> internalIndexDefs_;
  int64_t changeSnapshot_ = 0;          // the storage's change stamp when the list was built
  std::vector<int32_t> visible_;        // physical record numbers, index order
  bool listStale_ = false;              // visible_ is to be made again at its next use
  int position_ = -1;
  int indexNo_ = -1;                    // current index, -1 physical order
  int32_t pendingId_ = 0;               // posted record, repositioned once
  int deferral_ = 0;                    // while > 0 stale lists are kept
  bool inserting_ = false;
  bool rereading_ = false;              // re-reading the active record only
  int recordSize_ = 0;                  // stored record image
  int idOffset_ = 0;
  int nullMapOffset_ = 0;
  int fieldCount_ = 0;                  // table fields (without the AutoInc one)
  int idIndexNo_ = -1;                  // the index on the record identifier alone, -1 none
  std::vector<char> idKey_;             // a record buffer holding an identifier to search
  std::vector<TBlobCacheSlot> blobCaches_;
  std::unique_ptr<TTableSearchFields> searchFields_;  // the table's fields for expressions
  TSearchParser filterParser_;          // Filter, parsed again when the text changed
  bool filterParsed_ = false;
  TSearchParser findParser_;            // Filter for the find commands
  std::vector<int32_t> findList_;       // records satisfying it, in visible-list order
  int findPosition_ = -1;
  int32_t findRecordCount_ = -1;        // table size when the list was made
  TMasterLink masterLink_{[this] { MasterChanged(); }};
  TSearchParser masterParser_;          // the master expression, parsed at each rebuild
  struct TLastRead {                    // the record GetRecord copied last
    int position = -1;
    int32_t r = -1;
    int32_t id = 0;
    int64_t changeStamp = 0;
  };
  TLastRead lastRead_;
};

}  // namespace ombrel::engine
