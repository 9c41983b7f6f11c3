// Record buffers, navigation, counting, field access, editing and BLOB
// caches of the table cursor.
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

// Each record buffer holds the record image (recordSize_ bytes), then this area, then the
// calculated fields. The area holds the 4-byte identifier at offset 0 and the flag byte at offset
// 4.
constexpr int kBookmarkArea = kCursorBookmarkArea;

[[noreturn]] void Fail(const std::string& message) { CursorFail(message); }

constexpr int kPrefetchSpan = 8;  // records asked for ahead of a walk, one span at a time

// A walk through the visible list reads records in index order, scattered
// over the table: on the first entry of each span, the records of the
// following span (in the walk's direction) are asked for, so that they are in
// the processor's cache when the walk gets there.
void PrefetchAhead(TVelaDataManager& table, const std::vector<int32_t>& visible, int position, TGetMode mode) {
  // Prefetching happens only on span boundaries and never for current reads. Example: gmNext at
  // position 16 asks for entries 24..31. gmPrior at position 16 asks for entries 1..8.
  if (position % kPrefetchSpan != 0 || mode == gmCurrent) return;
  const int count = static_cast<int>(visible.size());
  const int from = mode == gmNext ? position + kPrefetchSpan : position - 2 * kPrefetchSpan + 1;
  // Clipping at both ends drops spans before the start or past the end. For example, gmPrior at
  // position 0 asks for nothing.
  const int first = std::max(from, 0), last = std::min(from + kPrefetchSpan, count);
  if (first < last) table.PrefetchRecords(visible.data() + first, static_cast<size_t>(last - first));
}

}  // namespace

// --- Record buffers and navigation

TRecordBuffer TVelaDataset::AllocRecordBuffer() {
  // The trailing () zeroes the buffer, so calculated slots start as null and the flag byte starts
  // at 0.
  return new std::uint8_t[static_cast<size_t>(recordSize_ + kBookmarkArea + CalcFieldsSize())]();
}

void TVelaDataset::FreeRecordBuffer(TRecordBuffer& buffer) {
  delete[] buffer;
  // Clearing the caller's pointer makes a second free a no-op.
  buffer = nullptr;
}

// Places position_ by the identifier of the active buffer, or by pendingId_ when one is set. It
// then steps by mode, copies the record image and fills the bookmark area. Last it runs the
// calculated fields and the filter. Entries the filter rejects are skipped on Next and Prior.
TGetResult TVelaDataset::GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.GetRecord - no table was opened.");
  RebuildIfStale();
  const int count = static_cast<int>(visible_.size());
  auto failure = [&](TGetResult result) {
    if (doCheck && result == grError) Fail("TVelaDataSet.GetRecord - No records");
    return result;
  };
  // On an empty list Prior gives grBOF and Next gives grEOF. Current gives grError, which throws
  // when doCheck is set.
  if (count == 0) return failure(mode == gmPrior ? grBOF : mode == gmNext ? grEOF : grError);
  if (ActiveBuffer() != nullptr && BufferRecordCount() > 0) {
    // pendingId_ is set by bookmarks, posting and SetRecNo. It wins over the buffer's identifier
    // and is used only once.
    int32_t id = pendingId_ != 0 ? pendingId_ : BufferId(ActiveBuffer());
    pendingId_ = 0;
    // An identifier above the highest one handed out names no stored record, so the cursor goes
    // past the end.
    if (id <= dataManager_->Header().highestAutoInc) {
      // A walk finds the cursor where its last read left it: while the table
      // has not changed, that entry still holds the record read.
      const bool unmoved = position_ == lastRead_.position && position_ < count && id == lastRead_.id &&
                           visible_[static_cast<size_t>(position_)] == lastRead_.r &&
                           lastRead_.changeStamp == dataManager_->ChangeStamp();
      int found = unmoved ? position_ : PositionOfId(id);
      // An identifier no longer in the list leaves position_ where it was.
      if (found >= 0) position_ = found;
    } else {
      position_ = count;
    }
  }
  // Cached BLOB data belongs to the record being left.
  DropBlobCaches();
  while (true) {
    if (mode == gmNext) {
      // Running off either end parks the cursor at count or -1, so the opposite step reads the
      // last or the first entry.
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
    PrefetchAhead(*dataManager_, visible_, position_, mode);
    const int32_t r = visible_[static_cast<size_t>(position_)];
    const char* image = dataManager_->GetRecord(r);
    std::memcpy(buffer, image, static_cast<size_t>(recordSize_));
    std::memset(buffer + recordSize_, 0, kBookmarkArea);
    // The bookmark carries the identifier taken from the record image at idOffset_, with the rest
    // of the area zero.
    std::memcpy(buffer + recordSize_, buffer + idOffset_, 4);
    // This is noted before the filter runs. It lets the next call skip PositionOfId while the
    // table's change stamp is unchanged.
    lastRead_ = {position_, r, BufferId(buffer), dataManager_->ChangeStamp()};
    buffer[recordSize_ + 4] = bfCurrent;
    GetCalcFields(buffer);
    if (FilterRecord(buffer)) return grOK;
    // A current read of a record the filter rejects fails rather than moving to another record.
    if (mode == gmCurrent) return failure(grError);
  }
}

void TVelaDataset::InternalLast() {
  SessionGuard guard(*this);
  RebuildIfStale();
  // Parking at count makes the following Prior read the last entry.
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
  // The next GetRecord locates by this identifier. With an empty list the minimum gives -1.
  pendingId_ = id;
  position_ = std::min(PositionOfId(id), static_cast<int>(visible_.size()) - 1);
}

void TVelaDataset::GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) {
  // All of the area is copied, flag byte included. SetBookmarkData writes back only the 4-byte
  // identifier.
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
  // Equal identifiers compare equal without taking the lock. Otherwise the order follows list
  // positions, that is the current index and filter, not identifier values.
  if (a == b) return 0;
  SessionGuard guard(*this);
  RebuildIfStale();
  return PositionOfId(a) > PositionOfId(b) ? 1 : -1;
}

bool TVelaDataset::BookmarkValid(const TBookmark& bookmark) {
  // A bookmark too short to hold an identifier, or a closed table, is invalid before any lock is
  // taken.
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
  // Record numbers are 1-based. An empty list gives 0 and a missing active buffer gives 1.
  if (visible_.empty()) return 0;
  TRecordBuffer active = ActiveBuffer();
  if (active == nullptr) return 1;
  int found = PositionOfId(BufferId(active));
  if (found >= 0) return found + 1;
  // An unposted insert counts one past the table's record count; any other unfound record gives 0.
  return State() == dsInsert ? dataManager_->RecordCount() + 1 : 0;
}

void TVelaDataset::SetRecNo(int value) {
  SessionGuard guard(*this);
  if (!tableOpened_) Fail("Error in TVelaDataSet.SetRecNo - no table was opened.");
  RebuildIfStale();
  // The bounds use the table's record count, but the position clamps to the visible list. Example:
  // with 100 records and 10 visible, value 50 gives position_ 9.
  if (dataManager_->RecordCount() == 0 || value < 1 || value > dataManager_->RecordCount() || !Active() ||
      value == GetRecNo())
    return;
  CheckBrowseMode();
  DoBeforeScroll();
  position_ = std::min(value, static_cast<int>(visible_.size())) - 1;
  // With a filter handler, the target entry is first tried in a scratch buffer. If it is rejected,
  // the cursor walks from First with value-1 calls to Next, so value counts accepted records.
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
  // The identifier of the chosen entry lets the GetRecord run by Resync find it by lookup.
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
    // A calculated slot is one flag byte followed by the data. A flag of 0 means null.
    const std::uint8_t* slot = buffer + recordSize_ + kBookmarkArea + field.Offset();
    if (slot[0] == 0) return false;
    std::memcpy(destination, slot + 1, static_cast<size_t>(field.DataSize()));
    return true;
  }
  const int index = field.FieldNo() - 1;
  // The identifier field is numbered one past the stored fields and is read from idOffset_.
  if (field.DataType() == ftAutoInc && index == fieldCount_) {
    std::memcpy(destination, buffer + idOffset_, 4);
    return true;
  }
  if (index < 0 || index >= fieldCount_)
    Fail("Error in TVelaDataSet.GetFieldData - FieldNo=." + std::to_string(field.FieldNo()) + " 0 pointer!");
  if (IsNullBit(buffer, index)) return false;
  // For BLOBs this reports only that a value exists. The content comes through BlobCache.
  if (IsBlobFieldType(field.DataType())) return true;
  const TFieldHeader& header = dataManager_->Fields()[static_cast<size_t>(index)];
  const std::uint8_t* slot = buffer + dataManager_->Layout().fieldOffsets[static_cast<size_t>(index)];
  // The copy is limited to the smaller of the field's size and the stored slot.
  const auto size = static_cast<size_t>(std::min(field.DataSize(), static_cast<int>(header.size)));
  std::memcpy(destination, slot, size);
  // Date and date-time slots hold null markers. The bytes are copied before the test, so the
  // destination is written even when false is returned.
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
  // Writes are refused outside the editing, calculating, filtering and internal-calculation
  // states.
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
    // Writes to the identifier field are dropped silently.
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
        // An empty string, an empty wide string, day 0 and a null date-time are all stored as
        // null.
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
      // Zeroing first leaves zero padding after shorter values.
      std::memset(slot, 0, slotSize);
      if (!isNull) {
        if (field.DataType() == ftString) {
          // At most slotSize-1 bytes are copied, so a terminating zero stays. Example: a 21-byte
          // slot keeps up to 20 characters.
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
  // Change notices are skipped while calculating, filtering or setting new values.
  if (state != dsCalcFields && state != dsFilter && state != dsNewValue) FieldChanged(field);
}

void TVelaDataset::ClearCalcFields(TRecordBuffer buffer) {
  // Clearing the flag bytes makes every calculated field read null.
  std::memset(buffer + recordSize_ + kBookmarkArea, 0, static_cast<size_t>(CalcFieldsSize()));
}

// --- Editing

void TVelaDataset::InternalInitRecord(TRecordBuffer buffer) {
  // The image comes from the table's template for new records. The bookmark area is zeroed and
  // then takes the template's identifier.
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

// Checks each unique index, and primary ones too unless onlyUnique is set. A stored record with an
// equal key and a different identifier is a key violation. A clash on the identifier index while
// inserting instead renumbers the record to highest+1, for example 41 to 42, in both image and
// bookmark area.
void TVelaDataset::CheckUniqueKeys(std::uint8_t* buffer, const char* operation, bool onlyUnique) {
  const char* record = reinterpret_cast<const char*>(buffer);
  for (int i = 0; i < dataManager_->IndexCount(); ++i) {
    const IndexHeaderType& index = dataManager_->IndexHeader(i);
    const uint8_t wanted = onlyUnique ? ixUnique : (ixUnique | ixPrimary);
    if ((index.options & wanted) == 0) continue;
    int32_t p = dataManager_->FindKey(i, record);
    // A position outside the table means there is no candidate.
    if (p < 0 || p >= dataManager_->RecordCount()) continue;
    const char* found = dataManager_->GetRecord(dataManager_->IndexEntry(i, p));
    // The record found is compared in full; a differing key is no clash.
    if (dataManager_->CompareRecords(i, found, record) != 0) continue;
    const bool idIndex = index.fieldNos.size() == 1 && index.fieldNos[0] == kIdFieldNo;
    if (idIndex && inserting_) {
      int32_t id = dataManager_->Header().highestAutoInc + 1;
      std::memcpy(buffer + idOffset_, &id, 4);
      std::memcpy(buffer + recordSize_, &id, 4);
      continue;
    }
    // The same identifier is the record itself being edited.
    if (IdOf(reinterpret_cast<const std::uint8_t*>(found), idOffset_) != IdOf(buffer, idOffset_))
      throw EDatabaseError(std::string("TVelaDataSet.") + operation + " - key violation.\r\nTable name = \"" +
                           tableName_ + "\".\r\nUnique index name = \"" + index.name + "\".");
  }
}

void TVelaDataset::StoreInserted(std::uint8_t* buffer) {
  const char* record = reinterpret_cast<const char*>(buffer);
  if (dataManager_->HasBlobs()) {
    dataManager_->qvAddBLOBRecord();
    // The BLOB row is added first and written at RecordCount(), the number the appended record
    // then gets.
    WriteBlobCaches(buffer, dataManager_->RecordCount());
  }
  // The returned index position is the insertion point when the list holds the whole table. An
  // out-of-range value appends at the end.
  int32_t p = dataManager_->qvAppendRecord(record, indexNo_);
  const int32_t r = dataManager_->RecordCount() - 1;
  if (Restricted()) {
    // Restrictions: the record joins the list at its place only when the
    // master link and the filter expression accept it.
    const int before = position_;
    position_ = -1;
    BuildVisibleList();
    const int found = PositionOfRecord(r);
    position_ = found >= 0 ? found : before;
    return;
  }
  // A position outside 0..size goes to the end.
  if (p < 0 || p > static_cast<int32_t>(visible_.size())) p = static_cast<int32_t>(visible_.size());
  visible_.insert(visible_.begin() + p, r);
  position_ = p;
}

void TVelaDataset::StoreEdited(std::uint8_t* buffer) {
  const char* record = reinterpret_cast<const char*>(buffer);
  // The record being edited must be in the list, found by its identifier.
  int old = PositionOfId(IdOf(buffer, idOffset_));
  if (old < 0) Fail("Error in TVelaDataSet.InternalPost - record not found.");
  const int32_t r = visible_[static_cast<size_t>(old)];
  if (dataManager_->HasBlobs()) WriteBlobCaches(buffer, r);
  int32_t p = dataManager_->qvUpdateRecord(record, indexNo_, r);
  if (Restricted()) {
    // Restrictions: a record the master link or the filter no longer
    // accepts leaves the list and the cursor stands on the following entry.
    position_ = -1;
    BuildVisibleList();
    const int found = PositionOfRecord(r);
    position_ = found >= 0 ? found : std::min(old, static_cast<int>(visible_.size()) - 1);
    return;
  }
  // A negative position from the update leaves the list as it is.
  if (p < 0) return;
  visible_.erase(visible_.begin() + old);
  // After the erase the list is one shorter, so the new position is clamped to it.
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
  // This keeps position_ inside -1..count-1 before the store moves it.
  position_ = std::clamp(position_, -1, static_cast<int>(visible_.size()) - 1);
  CheckRequired(buffer);
  // The image and bookmark area are saved. On any failure they are restored, which also undoes a
  // renumbering by CheckUniqueKeys, and the list is rebuilt.
  std::vector<std::uint8_t> saved(buffer, buffer + recordSize_ + kBookmarkArea);
  try {
    CheckUniqueKeys(buffer, "InternalPost", false);
    pendingId_ = IdOf(buffer, idOffset_);
    // Auto-flush stays off during the store and is switched back on in both the success and
    // failure paths.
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
  changeSnapshot_ = dataManager_->ChangeStamp();
}

void TVelaDataset::InternalAddRecord(TRecordBuffer buffer) {
  SessionGuard guard(*this);
  if (buffer == nullptr) Fail("Error in TVelaDataSet.InternalAddRecord - 0 pointer to Buffer.");
  if (readOnly_) Fail("Error in TVelaDataSet.InternalAddRecord - table is read only.");
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalPost - table is not open.");
  RebuildIfStale();
  CheckRequired(buffer);
  // Adding checks only unique indexes, while posting also checks primary ones.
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
  changeSnapshot_ = dataManager_->ChangeStamp();
}

void TVelaDataset::InternalDelete() {
  SessionGuard guard(*this);
  if (readOnly_) Fail("Error in TVelaDataSet.InternalDelete - table is read only.");
  if (!tableOpened_) Fail("Error in TVelaDataSet.InternalDelete - table is not open.");
  RebuildIfStale();
  if (visible_.empty()) Fail("Error in TVelaDataSet.InternalDelete - no records in table.");
  // Deletion needs a real entry, so the position is clamped to 0..count-1.
  position_ = std::clamp(position_, 0, static_cast<int>(visible_.size()) - 1);
  const int32_t r = visible_[static_cast<size_t>(position_)];
  const int32_t last = dataManager_->RecordCount() - 1;
  DropBlobCaches();
  // The storage moves the last record into the freed slot: its entry in the
  // visible list is found while it is still last (through the index when
  // the list holds the whole table) and then names the slot.
  const int movedPosition = r != last ? PositionOfRecord(last) : -1;
  // The BLOB row goes the way of the record: freed, and the last row moved
  // into its slot.
  if (dataManager_->HasBlobs()) dataManager_->qvDeleteBLOBRecord(r);
  dataManager_->qvDeleteRecord(indexNo_, r);
  // Example: 10 records, deleting r=3: the entry that named record 9 now names 3.
  if (movedPosition >= 0) visible_[static_cast<size_t>(movedPosition)] = r;
  visible_.erase(visible_.begin() + position_);
  // After removing the last entry the cursor moves to the new last entry, or to -1 when the list
  // is empty.
  position_ = std::min(position_, static_cast<int>(visible_.size()) - 1);
  changeSnapshot_ = dataManager_->ChangeStamp();
}

void TVelaDataset::InternalCancel() {
  inserting_ = false;
  DropBlobCaches();
}

// --- BLOB streams

void TVelaDataset::DropBlobCaches() {
  for (TBlobCacheSlot& slot : blobCaches_) {
    // Only slots that were loaded or written are reset.
    if (!slot.loaded && !slot.modified) continue;
    slot = TBlobCacheSlot{};
  }
}

int32_t TVelaDataset::CurrentPhysicalRecord() {
  TRecordBuffer active = ActiveBuffer();
  // Gives -1 with no active buffer, an empty cursor, or an identifier not in the list.
  if (active == nullptr || IsEmpty()) return -1;
  int found = PositionOfId(BufferId(active));
  return found < 0 ? -1 : visible_[static_cast<size_t>(found)];
}

void TVelaDataset::WriteBlobCaches(std::uint8_t* buffer, int32_t row) {
  for (int i = 0; i < fieldCount_; ++i) {
    TBlobCacheSlot& slot = blobCaches_[static_cast<size_t>(i)];
    if (!slot.modified) continue;
    // A negative row fails only when a modified slot must be written.
    if (row < 0)
      Fail("Error in TVelaDataSet.qvWriteBLOBValue - error while detecting physical position, tPos = " +
           std::to_string(row));
    dataManager_->WriteBLOBValue(&slot.data, i, row);
    // An empty BLOB clears to null.
    SetNullBit(buffer, i, slot.data.empty());
  }
}

std::unique_ptr<TVelaBlobStream> TVelaDataset::CreateBlobStream(TField& field, TBlobStreamMode mode) {
  // Read streams are still allowed on a read-only cursor.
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
  // While editing, a loaded slot is kept so unposted writes survive. Otherwise each call reloads
  // it from storage, and an insert (r = -1) reads nothing.
  if (!editing || !slot.loaded) {
    slot = TBlobCacheSlot{};
    slot.loaded = true;
    RebuildIfStale();
    const int32_t r = State() == dsInsert ? -1 : CurrentPhysicalRecord();
    if (hasRecord && r >= 0 && !IsNullBit(ActiveBuffer(), index)) dataManager_->ReadBLOBValue(slot.data, index, r);
  }
  if (forWriting) {
    // Writing starts from empty and marks the slot modified, so WriteBlobCaches stores it on post.
    slot.data.clear();
    slot.modified = true;
  }
  return slot.data;
}

void TVelaDataset::BlobWritten(TField& field, bool empty) {
  // Outside editing the written stream leaves the record untouched.
  if (State() != dsEdit && State() != dsInsert) return;
  SetNullBit(ActiveBuffer(), field.FieldNo() - 1, empty);
  FieldChanged(field);
}

}  // namespace ombrel::engine

namespace ombrel::engine {

int32_t TVelaDataset::ActiveRecordId() const {
  TRecordBuffer buffer = ActiveBuffer();
  // Gives 0 when there is no active buffer.
  return buffer == nullptr ? 0 : IdOf(buffer, idOffset_);
}

void TVelaDataset::CopyRecordImage(const TVelaDataset& source, int32_t id) {
  CopyRecordImage(source.ActiveBuffer(), source.recordSize_, id);
}

void TVelaDataset::CopyRecordImage(const std::uint8_t* image, int size, int32_t id) {
  TRecordBuffer target = ActiveBuffer();
  if (target == nullptr || image == nullptr) Fail("Error in TVelaDataset.CopyRecordImage - 0 pointer to buffer.");
  // Only the smaller of the two sizes is copied. The identifier is then overwritten in both image
  // and bookmark area, so the copy carries id, not the source's identifier.
  std::memcpy(target, image, static_cast<size_t>(std::min(recordSize_, size)));
  std::memcpy(target + idOffset_, &id, 4);
  std::memcpy(target + recordSize_, &id, 4);
}

}  // namespace ombrel::engine
