/*
 * Sequences the dataset's life: open and close, navigation, editing, bookmarks and filtering. The
 * derived class's Internal operations supply the actual records. buffers_ holds bufferCount_
 * record buffers plus a spare at index recordCount_; GetRecord fills the spare, and MoveBuffer
 * rotates it into place. activeRecord_ indexes the current record, and currentRecord_ is the
 * buffer the derived cursor stands on (-1 when unknown). The accessors settle a pending first move
 * (firstMovePending_) before they read any state.
 */
#include "engine/access/dataset.h"

#include <algorithm>
#include <cstring>

#include "engine/access/data_source.h"
#include "engine/access/database_error.h"

namespace ombrel::engine {

// Switches the dataset into a passing state (filtering, calculating) and
// back, also when a handler throws.
class TDataSet::TempState {
 public:
  // The previous state is saved first, so the destructor restores it even when a filter or
  // calculation handler throws.
  TempState(TDataSet& dataSet, TDataSetState state) : dataSet_(dataSet), saved_(dataSet.state_) {
    dataSet_.state_ = state;
  }
  ~TempState() { dataSet_.state_ = saved_; }
  TempState(const TempState&) = delete;
  TempState& operator=(const TempState&) = delete;

 private:
  TDataSet& dataSet_;
  TDataSetState saved_;
};

TDataSet::~TDataSet() {
  // Each source forgets this dataset and tells its clients. A copy is looped over so that changes
  // to dataSources_ during those calls do not disturb the loop.
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->DataSetGone();
}

// --- Data sources

void TDataSet::RemoveDataSource(TDataSource* source) { std::erase(dataSources_, source); }

void TDataSet::NotifyActiveChanged() {
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->NotifyActiveChanged();
}

void TDataSet::NotifyRecordChanged() {
  for (TDataSource* source : std::vector<TDataSource*>(dataSources_)) source->NotifyRecordChanged();
}

void TDataSet::DoAfterScroll() {
  // Data sources hear of the change before the AfterScroll handler runs.
  NotifyRecordChanged();
  Fire(AfterScroll);
}

// --- Opening and closing

void TDataSet::SetActive(bool active) {
  // Active() is false while opening, so a failed open can be retried. Asking for the current state
  // again fires no events.
  if (active == Active()) return;
  if (active) {
    OpenDataSet();
  } else {
    CloseDataSet();
  }
}

void TDataSet::OpenDataSet() {
  Fire(BeforeOpen);
  state_ = dsOpening;
  try {
    // Fields count as default only when none were added before open. CloseCursor destroys only
    // default fields.
    defaultFields_ = fields_.Count() == 0;
    InternalOpen();
    AllocateBuffers();
    // When the move may wait, the ring stays empty. The next use reads the first records through
    // SettleFirstMove.
    if (FirstMoveWaits()) {
      firstMovePending_ = true;
    } else {
      GetNextRecords();
    }
  } catch (...) {
    state_ = dsInactive;
    CloseCursor();
    throw;
  }
  // GetNextRecord cleared bof_ through ActivateBuffers. A freshly opened dataset stands at its
  // start.
  bof_ = true;
  state_ = dsBrowse;
  modified_ = false;
  NotifyActiveChanged();
  Fire(AfterOpen);
  // When the first move waits, AfterScroll is unassigned (FirstMoveWaits checks this), so
  // IsEmpty() here never settles it.
  if (AfterScroll && !IsEmpty()) Fire(AfterScroll);
}

bool TDataSet::FirstMoveWaits() const {
  // Anything that listens to moves (BeforeScroll, AfterScroll or a data source) forces the move to
  // happen now so that it is heard.
  return !BeforeScroll && !AfterScroll && dataSources_.empty() && FirstMoveMayWait();
}

void TDataSet::MakeFirstMove() {
  // Cleared before reading. Field access during filtering goes through StateBuffer, and without
  // this it would start the move again.
  firstMovePending_ = false;
  ClearBuffers();
  try {
    // InternalFirst puts the cursor before the first record. GetNextRecord reads that record into
    // buffer 0, and GetNextRecords fills the rest of the ring.
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  } catch (...) {
    // bof_ is set even when reading fails, as after a successful first move.
    bof_ = true;
    throw;
  }
  bof_ = true;
}

void TDataSet::CloseDataSet() {
  Fire(BeforeClose);
  // The state becomes inactive before the cursor closes, so Active() is already false while the
  // sources are told.
  state_ = dsInactive;
  CloseCursor();
  NotifyActiveChanged();
  Fire(AfterClose);
}

void TDataSet::CloseCursor() {
  firstMovePending_ = false;
  FreeBuffers();
  // Honours the contract that InternalClose runs only on an open cursor. The cursor may already be
  // closed after a failed open.
  if (IsCursorOpen()) InternalClose();
  BindFields(false);
  // Persistent fields survive, unbound, for the next open. Only fields made from FieldDefs are
  // destroyed.
  if (defaultFields_) fields_.Clear();
  defaultFields_ = false;
  modified_ = false;
}

void TDataSet::CheckActive() const {
  if (!Active()) Error("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
  if (state_ != dsInactive) Error("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckCanModify() {
  if (!GetCanModify()) Error("Cannot modify a read-only dataset");
}

void TDataSet::Error(const std::string& message) const { DatabaseError(message, name_); }

void TDataSet::Fire(const TDataSetNotifyEvent& event) {
  if (event) event(*this);
}

// --- Fields

TField& TDataSet::FieldByName(const std::string& name) const {
  TField* field = fields_.FindField(name);
  // Error does not return, so a missing field never reaches the dereference.
  if (field == nullptr) Error("Field '" + name + "' not found");
  return *field;
}

TField& TDataSet::AddField(const std::string& name, TFieldType dataType, int size, TFieldKind fieldKind) {
  CheckInactive();
  // Fields can be added only while inactive, because binding happens only at open.
  return fields_.Add(TFields::Create(*this, name, dataType, size, fieldKind));
}

void TDataSet::InitFields() {
  fieldDefs_.Clear();
  InternalInitFieldDefs();
  // defaultFields_ was decided in OpenDataSet before InternalOpen calls this.
  if (defaultFields_) CreateFields();
  BindFields(true);
}

void TDataSet::CreateFields() {
  for (int i = 0; i < fieldDefs_.Count(); ++i) {
    const TFieldDefEntry& def = fieldDefs_[i];
    fields_.Add(TFields::Create(*this, def.name, def.dataType, def.size)).SetRequired(def.required);
  }
}

void TDataSet::BindFields(bool binding) {
  calcFieldsSize_ = 0;
  for (int i = 0; i < fields_.Count(); ++i) {
    TField& field = fields_[i];
    if (!binding) {
      field.fieldNo_ = 0;
      field.offset_ = 0;
    } else if (field.FieldKind() == fkData) {
      // A data field must find a definition of its own name and type, or binding throws.
      const TFieldDefEntry* def = fieldDefs_.Find(field.FieldName());
      if (def == nullptr) Error("Field '" + field.FieldName() + "' not found");
      if (def->dataType != field.DataType()) {
        Error(std::string("Type mismatch for field '") + field.FieldName() + "', expecting: " +
              FieldTypeName(field.DataType()) + " actual: " + FieldTypeName(def->dataType));
      }
      field.fieldNo_ = def->fieldNo;
    } else {
      // Calculated and lookup fields are laid out one after another, each taking DataSize() plus
      // one byte. Example: sizes 4 and 8 give offsets 0 and 5, and a total of 14.
      field.offset_ = calcFieldsSize_;
      calcFieldsSize_ += field.DataSize() + 1;
    }
  }
}

void TDataSet::GetCalcFields(TRecordBuffer buffer) {
  // With no calculated fields, OnCalcFields is never called.
  if (calcFieldsSize_ == 0) return;
  TempState calculating(*this, dsCalcFields);
  // StateBuffer returns calcBuffer_ during the handler, so the fields read and write this record.
  calcBuffer_ = buffer;
  ClearCalcFields(buffer);
  if (OnCalcFields) OnCalcFields(*this);
}

void TDataSet::FieldChanged(TField& field) {
  // Changes to calculated or lookup fields do not mark the record modified.
  if (field.FieldKind() == fkData || field.FieldKind() == fkInternalCalc) modified_ = true;
  // Recomputes the calculated fields of the active record after a data field changes. This is
  // skipped in the key-setting state.
  if (field.FieldKind() == fkData && AutoCalcFields && state_ != dsSetKey) GetCalcFields(ActiveBuffer());
  field.Change();
}

TRecordBuffer TDataSet::StateBuffer() const {
  SettleFirstMove();
  switch (state_) {
    // In browse state an empty dataset gives nullptr, so the fields read as NULL.
    case dsBrowse: return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert: return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc: return calcBuffer_;
    case dsFilter: return filterBuffer_;
    default: return nullptr;
  }
}

bool TDataSet::FilterRecord(TRecordBuffer buffer) {
  // Without filtering or without a handler, every record is accepted.
  if (!filtered_ || !OnFilterRecord) return true;
  TempState filtering(*this, dsFilter);
  filterBuffer_ = buffer;
  bool accept = true;
  OnFilterRecord(*this, accept);
  return accept;
}

// --- The buffer ring

void TDataSet::SetBufferCount(int count) {
  CheckInactive();
  // A count below 1 becomes 1.
  bufferCount_ = std::max(count, 1);
}

void TDataSet::AllocateBuffers() {
  // One more than bufferCount_ because of the spare buffer.
  buffers_.assign(static_cast<std::size_t>(bufferCount_) + 1, nullptr);
  for (TRecordBuffer& buffer : buffers_) buffer = AllocRecordBuffer();
  ClearBuffers();
}

void TDataSet::FreeBuffers() {
  for (TRecordBuffer& buffer : buffers_) {
    if (buffer != nullptr) FreeRecordBuffer(buffer);
  }
  buffers_.clear();
  ClearBuffers();
}

void TDataSet::ClearBuffers() {
  recordCount_ = 0;
  activeRecord_ = 0;
  currentRecord_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  recordCount_ = 1;
  activeRecord_ = 0;
  currentRecord_ = 0;
  bof_ = false;
  eof_ = false;
}

// Takes the buffer at index from out of the ring and puts it back at to.
void TDataSet::MoveBuffer(int from, int to) {
  // The buffer is taken out and inserted elsewhere; the others shift. Example with A B C D:
  // MoveBuffer(0,3) gives B C D A, and MoveBuffer(3,0) gives D A B C.
  if (from < to) {
    std::rotate(buffers_.begin() + from, buffers_.begin() + from + 1, buffers_.begin() + to + 1);
  } else if (from > to) {
    std::rotate(buffers_.begin() + to, buffers_.begin() + from, buffers_.begin() + from + 1);
  }
}

// Puts the derived cursor on the record of buffer index.
void TDataSet::SetCurrentRecord(int index) {
  // Nothing to do when the derived cursor already stands on that buffer.
  if (currentRecord_ == index) return;
  TRecordBuffer buffer = buffers_[static_cast<std::size_t>(index)];
  // Stored and inserted records are found through their bookmark. BOF and EOF placeholders send
  // the cursor to the matching end.
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  currentRecord_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (recordCount_ > 0) SetCurrentRecord(activeRecord_);
}

// Reads the record after the last buffered one into the ring.
bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (recordCount_ > 0) {
    // The cursor is put on the last buffered record so that gmNext reads the one after it.
    SetCurrentRecord(recordCount_ - 1);
    // While inserting, when the cursor stands on the active buffer and that buffer is flagged
    // bfCurrent, the record at the cursor itself is read (gmCurrent).
    if (state_ == dsInsert && currentRecord_ == activeRecord_ && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
      mode = gmCurrent;
    }
  }
  if (GetRecord(buffers_[static_cast<std::size_t>(recordCount_)], mode, true) != grOK) {
    // GetRecord may have moved the derived cursor, so its position becomes unknown.
    CursorPosChanged();
    return false;
  }
  // The first record activates the ring, and while there is room the ring grows. When the ring is
  // full, the oldest buffer (index 0) rotates out and becomes the spare; activeRecord_ is left for
  // the caller to adjust.
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else if (recordCount_ < bufferCount_) {
    ++recordCount_;
  } else {
    MoveBuffer(0, recordCount_);
  }
  // The record just read sits at the end of the ring, where the derived cursor now stands.
  currentRecord_ = recordCount_ - 1;
  return true;
}

// Reads the record before the first buffered one into the ring.
bool TDataSet::GetPriorRecord() {
  if (recordCount_ > 0) SetCurrentRecord(0);
  if (GetRecord(buffers_[static_cast<std::size_t>(recordCount_)], gmPrior, true) != grOK) {
    CursorPosChanged();
    return false;
  }
  if (recordCount_ == 0) {
    ActivateBuffers();
  } else {
    // The spare moves to the front. While there is room, activeRecord_ shifts so it stays on its
    // record. When the ring is full, the last buffer becomes the spare.
    MoveBuffer(recordCount_, 0);
    if (recordCount_ < bufferCount_) {
      ++recordCount_;
      ++activeRecord_;
    }
  }
  currentRecord_ = 0;
  return true;
}

void TDataSet::GetNextRecords() {
  // Stops when the ring is full or when no more records can be read.
  while (recordCount_ < bufferCount_ && GetNextRecord()) {
  }
}

void TDataSet::GetPriorRecords() {
  while (recordCount_ < bufferCount_ && GetPriorRecord()) {
  }
}

void TDataSet::Resync(TResyncMode mode) {
  CheckActive();
  firstMovePending_ = false;  // the derived cursor was put on a record
  // The spare receives the record read back.
  TRecordBuffer spare = buffers_[static_cast<std::size_t>(recordCount_)];
  // rmExact accepts only the current record and fails otherwise. Without it, the current, next and
  // prior records are tried in that order; when none is found, the ring is emptied.
  if ((mode & rmExact) != 0) {
    CursorPosChanged();
    if (GetRecord(spare, gmCurrent, false) != grOK) Error("Enregistrement non trouvé");
  } else if (GetRecord(spare, gmCurrent, false) != grOK && GetRecord(spare, gmNext, false) != grOK &&
             GetRecord(spare, gmPrior, false) != grOK) {
    ClearBuffers();
    return;
  }
  // Sets how many records to keep before the current one: half the ring with rmCenter
  // (bufferCount_ 5 gives 2), else its present index.
  int before = (mode & rmCenter) != 0 ? (bufferCount_ - 1) / 2 : activeRecord_;
  // The fresh record moves from the spare to index 0 and becomes the single active record.
  MoveBuffer(recordCount_, 0);
  ActivateBuffers();
  while (before > 0 && GetPriorRecord()) --before;
  // The ring fills forward first; the backward fill then uses any room left near the end of the
  // data.
  GetNextRecords();
  GetPriorRecords();
}

// --- Navigation

void TDataSet::First() {
  CheckBrowseMode();
  // A waiting move is dropped, since First makes its own move after BeforeScroll.
  firstMovePending_ = false;
  Fire(BeforeScroll);
  MakeFirstMove();
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  firstMovePending_ = false;
  Fire(BeforeScroll);
  // InternalLast puts the cursor past the end. GetPriorRecord reads the last record, and
  // GetPriorRecords fills backwards while activeRecord_ follows that last record.
  ClearBuffers();
  try {
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  } catch (...) {
    // eof_ is set even when reading fails, as after a successful Last.
    eof_ = true;
    throw;
  }
  eof_ = true;
  DoAfterScroll();
}

int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  SettleFirstMove();
  int moved = 0;
  Fire(BeforeScroll);
  // Moving forward at Eof or back at Bof reads nothing and returns 0, yet both scroll events still
  // fire.
  if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
    bof_ = false;
    eof_ = false;
    for (; distance > 0; --distance, ++moved) {
      // Inside the ring only the index moves. At its edge one more record is read.
      if (activeRecord_ < recordCount_ - 1) {
        ++activeRecord_;
      } else if (GetNextRecord()) {
        activeRecord_ = recordCount_ - 1;
      } else {
        eof_ = true;
        break;
      }
    }
    for (; distance < 0; ++distance, --moved) {
      if (activeRecord_ > 0) {
        --activeRecord_;
      } else if (GetPriorRecord()) {
        activeRecord_ = 0;
      } else {
        bof_ = true;
        break;
      }
    }
  }
  // Data sources are told only when the position actually changed.
  if (moved != 0) NotifyRecordChanged();
  Fire(AfterScroll);
  return moved;
}

void TDataSet::SetRecNo(int) {}

// --- Editing

void TDataSet::CheckBrowseMode() {
  CheckActive();
  // Nothing to leave in browse mode.
  if (state_ != dsEdit && state_ != dsInsert) return;
  if (modified_) {
    Post();
  } else {
    Cancel();
  }
}

void TDataSet::Edit() {
  // Already editing or inserting: no events fire.
  if (state_ == dsEdit || state_ == dsInsert) return;
  CheckActive();
  SettleFirstMove();
  // An empty dataset has nothing to edit, so a new record is inserted instead.
  if (recordCount_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeEdit);
  // The derived cursor must stand on the active record before InternalEdit.
  UpdateCursorPos();
  InternalEdit();
  GetCalcFields(ActiveBuffer());
  state_ = dsEdit;
  modified_ = false;
  Fire(AfterEdit);
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  // The flag marks the buffer as a record not yet stored.
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  Fire(BeforeInsert);
  Fire(BeforeScroll);
}

void TDataSet::EndInsertAppend() {
  // OnNewRecord runs in insert state, so field writes go to the new buffer.
  state_ = dsInsert;
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    state_ = dsBrowse;
    Resync(0);
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so an untouched new record is cancelled by
  // CheckBrowseMode.
  modified_ = false;
  Fire(AfterInsert);
  DoAfterScroll();
}

void TDataSet::Insert() {
  SettleFirstMove();
  BeginInsertAppend();
  // Taken before the ring shifts: the bookmark of the record the new one goes before.
  const TBookmark current = GetBookmark();
  // The spare moves to the active index, pushing the current record and later ones one place down.
  MoveBuffer(recordCount_, activeRecord_);
  CursorPosChanged();
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  // With no records the new buffer is a BOF placeholder, and without a bookmark it is an EOF
  // placeholder. Otherwise it carries the current record's bookmark, so SetCurrentRecord can place
  // the cursor.
  if (recordCount_ == 0 || current.empty()) {
    SetBookmarkFlag(buffer, recordCount_ == 0 ? bfBOF : bfEOF);
  } else {
    SetBookmarkData(buffer, current.data());
  }
  // When the ring is full, the last record was pushed into the spare slot and the count stays.
  if (recordCount_ < bufferCount_) ++recordCount_;
  bof_ = false;
  eof_ = false;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  firstMovePending_ = false;
  ClearBuffers();
  // The new record starts in buffer 0, flagged EOF. GetPriorRecords reads the last records before
  // it, so it ends at the end of the ring.
  TRecordBuffer buffer = buffers_[0];
  InitRecord(buffer);
  SetBookmarkFlag(buffer, bfEOF);
  recordCount_ = 1;
  bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Post() {
  CheckActive();
  if (state_ != dsEdit && state_ != dsInsert) Error("Dataset not in edit or insert mode");
  Fire(BeforePost);
  // When InternalPost throws, nothing after it runs, so the state and the buffer stay as they
  // were.
  InternalPost();
  state_ = dsBrowse;
  modified_ = false;
  Resync(0);
  // Sources are told after the resync, so they see the record read back.
  NotifyRecordChanged();
  Fire(AfterPost);
}

void TDataSet::Cancel() {
  if (state_ != dsEdit && state_ != dsInsert) return;
  Fire(BeforeCancel);
  // Cancelling an insert leaves the new record, so scroll events fire. Cancelling an edit only
  // restores values.
  const bool scrolls = state_ == dsInsert;
  if (scrolls) Fire(BeforeScroll);
  UpdateCursorPos();
  InternalCancel();
  state_ = dsBrowse;
  modified_ = false;
  Resync(0);
  // For an insert, DoAfterScroll tells the sources instead.
  if (!scrolls) NotifyRecordChanged();
  Fire(AfterCancel);
  if (scrolls) DoAfterScroll();
}

void TDataSet::Delete() {
  CheckActive();
  // A record that was never stored is just cancelled.
  if (state_ == dsInsert) {
    Cancel();
    return;
  }
  SettleFirstMove();
  if (recordCount_ == 0) Error("Cannot perform this operation on an empty dataset");
  Fire(BeforeDelete);
  Fire(BeforeScroll);
  UpdateCursorPos();
  InternalDelete();
  state_ = dsBrowse;
  modified_ = false;
  Resync(0);
  Fire(AfterDelete);
  DoAfterScroll();
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  // With a waiting first move the ring is empty. The source is refreshed, and the move still
  // waits.
  if (firstMovePending_) {  // the first record is found when it is read
    InternalRefresh();
    return;
  }
  UpdateCursorPos();
  InternalRefresh();
  Resync(0);
  NotifyRecordChanged();
}

// --- Bookmarks

TBookmark TDataSet::GetBookmark() {
  SettleFirstMove();
  // A bookmark exists only for a stored record. BOF/EOF placeholders and inserted records give an
  // empty one.
  const bool available = (state_ == dsBrowse || state_ == dsEdit || state_ == dsInsert) && !IsEmpty() &&
                         GetBookmarkFlag(ActiveBuffer()) == bfCurrent;
  if (!available) return {};
  TBookmark bookmark(static_cast<std::size_t>(bookmarkSize_));
  GetBookmarkData(ActiveBuffer(), bookmark.data());
  return bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  // Returns before leaving edit mode, so an empty bookmark has no side effect.
  if (bookmark.empty()) return;
  CheckBrowseMode();
  SettleFirstMove();
  Fire(BeforeScroll);
  InternalGotoBookmark(bookmark.data());
  // With rmExact a vanished record raises the not-found error. rmCenter keeps neighbours on both
  // sides.
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

bool TDataSet::BookmarkValid(const TBookmark&) { return false; }

int TDataSet::CompareBookmarks(const TBookmark& first, const TBookmark& second) {
  if (first.empty() || second.empty()) {
    if (first.empty() && second.empty()) return 0;
    // A missing bookmark sorts after a present one.
    return first.empty() ? 1 : -1;
  }
  return CompareBookmarkData(first.data(), second.data());
}

int TDataSet::CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second) {
  const int order = std::memcmp(first, second, static_cast<std::size_t>(bookmarkSize_));
  // Reduces memcmp's result to -1, 0 or 1.
  return (order > 0) - (order < 0);
}

// --- Filtering

void TDataSet::SetFiltered(bool filtered) {
  // An open dataset leaves edit mode even when the flag does not change.
  if (Active()) CheckBrowseMode();
  if (filtered_ == filtered) return;
  filtered_ = filtered;
  if (!Active()) return;
  FilterChanged();
  // With listeners the move is made now, through First and its events.
  if (!FirstMoveWaits()) {
    First();
    return;
  }
  // Otherwise the ring is emptied, the cursor stands before the first record, and the move waits
  // for a use.
  ClearBuffers();
  InternalFirst();
  firstMovePending_ = true;
}

}  // namespace ombrel::engine
