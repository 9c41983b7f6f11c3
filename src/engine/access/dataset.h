#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/access/field_defs.h"
#include "engine/access/fields.h"
#include "engine/access/filter_options.h"
#include "engine/access/variant.h"

namespace ombrel::engine {

class TDataSource;

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
};

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

// Resync modes, combined as bits: rmExact fails with the record-not-found
// error when the current record cannot be read back; rmCenter puts the
// current record in the middle of the buffer ring.
enum TResyncModeFlag : unsigned { rmExact = 1, rmCenter = 2 };
using TResyncMode = unsigned;

// Locate options, combined as bits.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

using TRecordBuffer = std::uint8_t*;
using TBookmark = std::vector<std::uint8_t>;  // empty: no bookmark

// The dataset: a cursor over records seen through a ring of record buffers,
// with states, field objects, events and navigation. A derived class (the
// table cursor, or a test dataset) supplies the record source through the
// protected "Internal" operations below; this class sequences them.
//
// The ring holds BufferCount() buffers plus one spare that GetRecord fills
// before it joins the ring. Of the buffers, the first BufferRecordCount()
// hold records; the active one is the dataset's current record.
//
// Errors are EDatabaseError with the dataset's name as prefix ("name: text")
// when it has one:
//   "Cannot perform this operation on a closed dataset"
//   "Cannot perform this operation on an open dataset"
//   "Cannot perform this operation on an empty dataset"   (Delete)
//   "Cannot modify a read-only dataset"                    (Edit, Insert, Append)
//   "Dataset not in edit or insert mode"                   (Post)
//   "Field '<name>' not found"                             (FieldByName, binding)
//   "Enregistrement non trouvé"                            (exact resync, GotoBookmark)
// Exceptions of the derived class and of event handlers pass through.
//
// A derived dataset may let the move to the first record wait
// (FirstMoveMayWait): when Open or Filtered := True/False would move to the
// first record (through OnFilterRecord when filtered) and nothing listens to
// the moves (no BeforeScroll, AfterScroll or data source), the move is made
// when the dataset is next used (a move, a field's value, Eof, Bof, IsEmpty,
// an edit, a bookmark, ...). Nothing can tell the difference, except that an
// error of the handler or of reading the records comes at that use. First, Last and Append, which move
// anyway, and Refresh, which re-reads the first record when it is read, keep
// it waiting or drop it without the walk.
//
// Data sources (TDataSource) that follow the dataset hear of its opening
// and closing (before AfterOpen, before AfterClose) and of every change of
// its current record: a move that reached a record (before AfterScroll), a
// post, a cancel, a delete, a refresh and a new record.
class TDataSet {
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
  using TFilterRecordEvent = std::function<void(TDataSet& dataSet, bool& accept)>;

  TDataSet() = default;
  // REQUIRES: a derived class calls Close() in its own destructor, while its
  // record buffers can still be freed. Data sources following the dataset
  // are left without one.
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // --- Opening and closing
  // Open: BeforeOpen, InternalOpen, the first records into the ring (the
  // derived cursor stands before the first record), state browse, AfterOpen,
  // and AfterScroll when a record is there. Nothing when already open. A
  // failure closes the cursor again and passes the exception on.
  void Open() { SetActive(true); }
  // Close: BeforeClose, InternalClose, AfterClose. An edit in progress is
  // dropped. Default fields are destroyed, persistent fields unbound.
  void Close() { SetActive(false); }
  bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
  void SetActive(bool active);
  TDataSetState State() const { return state_; }

  // --- Fields
  TFieldDefs& FieldDefs() { return fieldDefs_; }
  TFields& Fields() { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(const std::string& name) const { return fields_.FindField(name); }
  TField& FieldByName(const std::string& name) const;
  // Adds a persistent field. A data field is bound at open to the field
  // definition of its name (which must exist with the same type); calculated
  // and lookup fields get a place in the calculated-field area. With
  // persistent fields, no default fields are created. REQUIRES: inactive.
  TField& AddField(const std::string& name, TFieldType dataType, int size = 0, TFieldKind fieldKind = fkData);
  bool AutoCalcFields = true;
  // True once a data field changed in the edit or insert state.
  bool Modified() const { return modified_; }

  // --- Navigation (each first leaves edit or insert mode: CheckBrowseMode)
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to distance records forward (or back when negative); returns the
  // number moved (negative when back). Sets Eof/Bof when it runs out.
  int MoveBy(int distance);
  bool Bof() const {
    SettleFirstMove();
    return bof_;
  }
  bool Eof() const {
    SettleFirstMove();
    return eof_;
  }
  bool IsEmpty() const {
    SettleFirstMove();
    return activeRecord_ >= recordCount_;
  }
  int RecNo() {
    SettleFirstMove();
    return GetRecNo();
  }
  virtual void SetRecNo(int value);
  int RecordCount() { return GetRecordCount(); }
  int RecordSize() { return GetRecordSize(); }

  // --- Editing
  void Edit();    // on an empty dataset: Insert()
  void Insert();  // a new record before the current one
  void Append();  // a new record after the last one
  // Stores the edited or inserted record, then re-reads the current record:
  // the posted one, or, when it is no longer visible, the following one, or
  // the preceding one, or none. A failing InternalPost leaves the state and
  // the buffer as they were.
  void Post();
  void Cancel();  // drops the edit or the new record; nothing in browse mode
  // Deletes the current record (cancels an insert) and stands on the
  // following record, or the preceding one at the end.
  void Delete();
  void Refresh();  // InternalRefresh, then re-reads the current record
  // Posts a modified record, cancels an unmodified one; REQUIRES: active.
  void CheckBrowseMode();
  bool CanModify() { return GetCanModify(); }

  // --- Bookmarks
  TBookmark GetBookmark();  // empty when there is no current record
  // Makes the bookmarked record current (rmExact | rmCenter); fails with the
  // record-not-found error when it is gone. An empty bookmark does nothing.
  void GotoBookmark(const TBookmark& bookmark);
  virtual bool BookmarkValid(const TBookmark& bookmark);
  // 0 when both are missing, -1 when only the second is, 1 when only the
  // first is, else CompareBookmarkData.
  int CompareBookmarks(const TBookmark& first, const TBookmark& second);

  // --- Controls (no data-aware controls exist; the count is kept)
  void DisableControls() { ++disableCount_; }
  void EnableControls() {
    if (disableCount_ > 0) --disableCount_;
  }
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // --- Searching (the table cursor implements these; the defaults find
  // nothing). keyFields names one field or several separated by ";" or
  // ",", keyValues holds one value per field.
  // Locate makes the first matching record current and returns true, or
  // returns false and leaves the cursor where it was.
  virtual bool Locate(const std::string& /*keyFields*/, const std::vector<TVariant>& /*keyValues*/,
                      TLocateOptions /*options*/) {
    return false;
  }
  // The value of resultFields (one field) of the first matching record,
  // without moving the cursor; NULL when none matches.
  virtual TVariant Lookup(const std::string& /*keyFields*/, const std::vector<TVariant>& /*keyValues*/,
                          const std::string& /*resultFields*/) {
    return {};
  }

  // --- Find commands: step through the records that satisfy Filter even
  // while Filtered is off. Each returns whether a record was reached.
  bool FindFirst() { return FindRecord(true, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindPrior() { return FindRecord(false, false); }

  // --- Filtering
  // Setting Filtered on an open dataset leaves edit mode, calls
  // FilterChanged() and moves to the first record. Filter and FilterOptions
  // are only stored; the derived cursor reads them.
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered);
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  TFilterOptions FilterOptions() const { return filterOptions_; }
  void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }

  // --- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  // Asked, while Filtered is set, for each record the cursor moves onto; the
  // record is the current one for the fields during the call.
  TFilterRecordEvent OnFilterRecord;

  // --- Field data exchange, called by the field objects.
  // Copies the field's value of the record StateBuffer() designates into
  // buffer (at least max(DataSize, 8) bytes) and returns true, or returns
  // false for NULL or when there is no such record.
  virtual bool GetFieldData(const TField& field, void* buffer) = 0;
  // Stores the value (DataSize() bytes, readable up to max(DataSize, 8) with
  // zeros after the value; nullptr for NULL) into that record and calls
  // FieldChanged() where the state asks for it.
  virtual void SetFieldData(TField& field, const void* buffer) = 0;

 protected:
  // --- Record buffers
  virtual TRecordBuffer AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;  // sets buffer to nullptr
  virtual int GetRecordSize() = 0;
  // Fills buffer with the record at the cursor position (gmCurrent) or the
  // one after or before it (gmNext, gmPrior), moving the cursor; the
  // bookmark of the buffer is set with flag bfCurrent. grBOF and grEOF are
  // not errors; with doCheck, grError may raise instead.
  // Before gmNext (gmPrior) with records in the ring, the cursor is put on
  // the last (first) buffered record through InternalSetToRecord, or
  // InternalFirst/InternalLast by the buffer's bookmark flag. With the
  // default ring of one buffer that record is the active one.
  // After Post, Cancel, Delete and Refresh the active record is read back
  // with gmCurrent, else gmNext, else gmPrior (doCheck false); when all
  // three fail the dataset shows no record.
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;

  // --- Opening and closing. InternalOpen opens the source, calls
  // InitFields() and leaves the cursor before the first record.
  // InternalClose is called only while IsCursorOpen().
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool IsCursorOpen() const = 0;
  virtual void InternalInitFieldDefs() = 0;  // fills FieldDefs()

  // --- Positioning
  virtual void InternalFirst() = 0;  // before the first record
  virtual void InternalLast() = 0;   // after the last record
  virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
  virtual void InternalGotoBookmark(const std::uint8_t* bookmark) = 0;

  // --- Bookmarks kept in record buffers (BookmarkSize() bytes)
  virtual void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
  // Order of two bookmarks of BookmarkSize() bytes; default: byte order.
  virtual int CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second);

  // --- Editing
  virtual void InternalInitRecord(TRecordBuffer buffer) = 0;  // a blank new record
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalPost() = 0;    // store ActiveBuffer(); state is edit or insert
  virtual void InternalCancel() {}
  virtual void InternalDelete() = 0;  // delete the record at the cursor position
  virtual void InternalRefresh() {}
  virtual bool GetCanModify() { return true; }
  virtual void ClearCalcFields(TRecordBuffer) {}

  // --- Counting (defaults: -1, nothing)
  virtual int GetRecordCount() { return -1; }
  virtual int GetRecNo() { return -1; }

  // Called by SetFiltered() on an open dataset after the flag changed.
  virtual void FilterChanged() {}
  // The find commands; the default finds nothing.
  virtual bool FindRecord(bool /*restart*/, bool /*goForward*/) { return false; }
  // Runs OnNewRecord while a new record is in the insert state; a derived
  // cursor may fill fields first (a master-detail link does).
  virtual void DoOnNewRecord() { Fire(OnNewRecord); }

  // --- Helpers for the derived class
  // Clears FieldDefs(), calls InternalInitFieldDefs(), creates the default
  // fields when there are no persistent ones, and binds the fields.
  void InitFields();
  bool DefaultFields() const { return defaultFields_; }
  int CalcFieldsSize() const { return calcFieldsSize_; }
  int BookmarkSize() const { return bookmarkSize_; }
  void SetBookmarkSize(int size) { bookmarkSize_ = size; }
  // REQUIRES: inactive; count >= 1. The default is 1.
  void SetBufferCount(int count);
  int BufferCount() const { return bufferCount_; }
  int BufferRecordCount() const { return recordCount_; }
  TRecordBuffer ActiveBuffer() const {
    SettleFirstMove();
    return buffers_.empty() ? nullptr : buffers_[activeRecord_];
  }
  // Whether the derived dataset lets the first move wait (see the class
  // comment); the default is no.
  virtual bool FirstMoveMayWait() const { return false; }
  bool FirstMovePending() const { return firstMovePending_; }
  // Whether the move to the first record may wait now (see the class comment).
  bool FirstMoveWaits() const;
  // Makes the move to the first record that waits, if one does.
  void SettleFirstMove() const {
    if (firstMovePending_) const_cast<TDataSet*>(this)->MakeFirstMove();
  }
  // The record the field objects see in the current state: the record being
  // filtered (dsFilter), being calculated (dsCalcFields), the active record
  // (browse when not empty, edit, insert); nullptr otherwise.
  TRecordBuffer StateBuffer() const;
  // Runs OnFilterRecord on buffer in the filtering state when Filtered is
  // set and a handler is assigned; true when the record is accepted.
  bool FilterRecord(TRecordBuffer buffer);
  // Clears and computes the calculated fields of buffer (OnCalcFields, in the
  // calculating state) when the dataset has any.
  void GetCalcFields(TRecordBuffer buffer);
  // After a field's value changed: marks a data field modified, recomputes
  // the calculated fields, runs the field's OnChange.
  void FieldChanged(TField& field);
  // Re-reads the records around the cursor position into the ring.
  void Resync(TResyncMode mode);
  void CheckActive() const;
  void DoBeforeScroll() { Fire(BeforeScroll); }
  // Tells the data sources that the current record changed, then AfterScroll.
  void DoAfterScroll();
  // Tells the data sources that the current record (or its values) changed.
  void NotifyRecordChanged();

 private:
  class TempState;
  friend class TDataSource;  // registers itself

  void AddDataSource(TDataSource* source) { dataSources_.push_back(source); }
  void RemoveDataSource(TDataSource* source);
  void NotifyActiveChanged();

  void OpenDataSet();
  // First without its events: the ring filled from the first record.
  void MakeFirstMove();
  void CloseDataSet();
  void CloseCursor();
  void CheckInactive() const;
  void CheckCanModify();
  void CreateFields();
  void BindFields(bool binding);
  void AllocateBuffers();
  void FreeBuffers();
  void ClearBuffers();
  void ActivateBuffers();
  void MoveBuffer(int from, int to);
  void SetCurrentRecord(int index);
  void UpdateCursorPos();
  void CursorPosChanged() { currentRecord_ = -1; }
  bool GetNextRecord();
  bool GetPriorRecord();
  void GetNextRecords();
  void GetPriorRecords();
  void InitRecord(TRecordBuffer buffer);
  void BeginInsertAppend();
  void EndInsertAppend();
  void Fire(const TDataSetNotifyEvent& event);
  [[noreturn]] void Error(const std::string& message) const;

  std::string name_;
  TDataSetState state_ = dsInactive;
  TFieldDefs fieldDefs_;
  TFields fields_;
  bool defaultFields_ = false;  // the fields were made from FieldDefs at open
  int calcFieldsSize_ = 0;      // bytes of the calculated-field area
  int bookmarkSize_ = 0;
  bool modified_ = false;

  std::vector<TRecordBuffer> buffers_;  // bufferCount_ + 1 while open
  int bufferCount_ = 1;
  int recordCount_ = 0;     // buffers holding records
  int activeRecord_ = 0;    // index of the current record's buffer
  int currentRecord_ = -1;  // buffer the derived cursor stands on; -1 unknown
  bool bof_ = true;
  bool eof_ = true;
  TRecordBuffer calcBuffer_ = nullptr;
  TRecordBuffer filterBuffer_ = nullptr;

  int disableCount_ = 0;
  mutable bool firstMovePending_ = false;  // the move to the first record waits for a use
  std::vector<TDataSource*> dataSources_;  // sources following this dataset
  bool filtered_ = false;
  std::string filter_;
  TFilterOptions filterOptions_ = 0;
};

}  // namespace ombrel::engine
