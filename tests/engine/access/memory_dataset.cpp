/*
 * Keeps records as byte images in a vector and serves them to the base dataset's cursor protocol.
 * InternalOpen derives one layout from the field definitions: value offsets, one NULL byte per
 * field, then the int32 id. GetRecord copies an image into a ring buffer, writes the bookmark (id
 * and flag) after it and fills the calculated area, and the field accessors read and write through
 * the same layout. Bookmarks hold only the id, so every bookmark or post operation finds a
 * record's index with a linear IndexOfId search. position_ is the shared cursor index: -1 before
 * the first record and StoredCount() past the last.
 */
#include "memory_dataset.h"

#include <cstring>
#include <stdexcept>

#include "engine/access/database_error.h"
#include "engine/access/date_codec.h"
#include "engine/table/vtbl_exception.h"

namespace ombrel::engine::test {
namespace {

// The bookmark sits at recordSize_ (id in 4 bytes, flag at recordSize_ + 4), and the
// calculated-field area starts right after these bytes.
constexpr int kBookmarkArea = 5;  // int32 identifier, flag byte

}  // namespace

// Four bytes matches the int32 id copied by GetBookmarkData and SetBookmarkData; BookmarkValid
// rejects bookmarks of any other size.
TMemoryDataSet::TMemoryDataSet() { SetBookmarkSize(4); }

TMemoryDataSet::~TMemoryDataSet() { Close(); }

void TMemoryDataSet::DefineField(const std::string& name, TFieldType type, int size, bool required) {
  definitions_.push_back({name, type, size, required});
}

// at() throws std::out_of_range for an index outside the stored records.
int TMemoryDataSet::RecordIdAt(int index) const { return IdOf(records_.at(static_cast<std::size_t>(index)).data()); }

// Writes into the stored image and clears the field's NULL byte so later reads see a value;
// FieldNo is 1-based, hence the -1. The set must be open so that layout_ exists.
void TMemoryDataSet::StoreIntegerBehindCursor(int index, const std::string& fieldName, std::int32_t value) {
  const int field = FieldByName(fieldName).FieldNo() - 1;
  std::uint8_t* image = records_.at(static_cast<std::size_t>(index)).data();
  image[layout_.nullOffset + field] = 0;
  std::memcpy(image + layout_.offsets[static_cast<std::size_t>(field)], &value, sizeof value);
}

void TMemoryDataSet::InternalInitFieldDefs() {
  // Uses the definitions collected by DefineField, so definitions added after opening take effect
  // only at the next open.
  for (const Definition& d : definitions_) FieldDefs().Add(d.name, d.type, d.size, d.required);
}

void TMemoryDataSet::InternalOpen() {
  // The flag is reset before throwing, so only one open fails and the next one proceeds.
  if (failOpen_) {
    failOpen_ = false;
    throw std::runtime_error("cannot open");
  }
  InitFields();
  // The layout is rebuilt from scratch so a reopen with other definitions gets fresh offsets.
  // Example: if the native sizes are 4 and 8, the offsets are 0 and 4, nullOffset is 12, idOffset
  // is 14 and recordSize_ is 18.
  layout_ = {};
  int offset = 0;
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    layout_.offsets.push_back(offset);
    offset += NativeDataSize(FieldDefs()[i].dataType, FieldDefs()[i].size);
  }
  layout_.nullOffset = offset;
  layout_.idOffset = offset + FieldDefs().Count();
  recordSize_ = layout_.idOffset + 4;
  // Starting before the first record means the first gmNext reads index 0.
  position_ = -1;
  open_ = true;
}

TRecordBuffer TMemoryDataSet::AllocRecordBuffer() {
  // The () zero-fills the buffer, so the bookmark flag and every calculated-field presence byte
  // start at 0. Size is the image, the 5 bookmark bytes and the calculated area.
  return new std::uint8_t[static_cast<std::size_t>(recordSize_ + kBookmarkArea + CalcFieldsSize())]();
}

void TMemoryDataSet::FreeRecordBuffer(TRecordBuffer& buffer) {
  // Nulls the caller's handle so it cannot be freed or used again.
  delete[] buffer;
  buffer = nullptr;
}

// Loops so that gmNext and gmPrior skip records that FilterRecord rejects. gmCurrent gives grError
// when the current record is rejected, because it must not move.
TGetResult TMemoryDataSet::GetRecord(TRecordBuffer buffer, TGetMode mode, bool) {
  while (true) {
    if (mode == gmNext) {
      // On an empty set StoredCount() - 1 is -1, so even from position -1 the result is EOF.
      // position_ is parked past the end so that a following gmPrior reads the last record.
      if (position_ >= StoredCount() - 1) {
        position_ = StoredCount();
        return grEOF;
      }
      ++position_;
    } else if (mode == gmPrior) {
      if (position_ <= 0) {
        position_ = -1;
        return grBOF;
      }
      --position_;
    } else if (position_ < 0 || position_ >= StoredCount()) {
      return grError;
    }
    const std::vector<std::uint8_t>& image = records_[static_cast<std::size_t>(position_)];
    std::memcpy(buffer, image.data(), image.size());
    // Copies the image's id into the bookmark slot. This must come after the image copy, which
    // fills idOffset.
    std::memcpy(buffer + recordSize_, buffer + layout_.idOffset, 4);
    buffer[recordSize_ + 4] = bfCurrent;
    // Calculated fields are filled before filtering so OnFilterRecord can read them.
    GetCalcFields(buffer);
    if (FilterRecord(buffer)) return grOK;
    if (mode == gmCurrent) return grError;
  }
}

bool TMemoryDataSet::GetFieldData(const TField& field, void* destination) {
  TRecordBuffer buffer = StateBuffer();
  if (buffer == nullptr) return false;
  if (field.Calculated()) {
    // A calculated slot is a presence byte followed by the value; a 0 presence byte reads as NULL.
    const std::uint8_t* slot = buffer + recordSize_ + kBookmarkArea + field.Offset();
    if (slot[0] == 0) return false;
    std::memcpy(destination, slot + 1, static_cast<std::size_t>(field.DataSize()));
    return true;
  }
  const int index = field.FieldNo() - 1;
  if (buffer[layout_.nullOffset + index] != 0) return false;
  std::memcpy(destination, buffer + layout_.offsets[static_cast<std::size_t>(index)],
              static_cast<std::size_t>(field.DataSize()));
  return true;
}

void TMemoryDataSet::SetFieldData(TField& field, const void* source) {
  const TDataSetState state = State();
  // Writing is allowed only in edit, insert, calculated-field or filter state; any other state
  // throws.
  if (state != dsEdit && state != dsInsert && state != dsCalcFields && state != dsFilter) {
    throw VTblException(1085, "", Name());
  }
  TRecordBuffer buffer = StateBuffer();
  const auto size = static_cast<std::size_t>(field.DataSize());
  if (field.Calculated()) {
    std::uint8_t* slot = buffer + recordSize_ + kBookmarkArea + field.Offset();
    slot[0] = source != nullptr;
    if (source != nullptr) std::memcpy(slot + 1, source, size);
  } else {
    const int index = field.FieldNo() - 1;
    bool isNull = source == nullptr;
    // An empty string or a date that DateCodec reports as null is stored as NULL. The slot is
    // zeroed so no stale bytes remain behind the NULL flag.
    if (!isNull && field.DataType() == ftString) isNull = static_cast<const char*>(source)[0] == 0;
    if (!isNull && field.DataType() == ftDate) {
      std::int32_t day = 0;
      std::memcpy(&day, source, 4);
      isNull = DateCodec::IsNullDateField(day);
    }
    buffer[layout_.nullOffset + index] = isNull;
    std::uint8_t* slot = buffer + layout_.offsets[static_cast<std::size_t>(index)];
    if (isNull) {
      std::memset(slot, 0, size);
    } else {
      std::memcpy(slot, source, size);
    }
  }
  // Writes made while computing calculated fields or filtering happen during reads, so they raise
  // no FieldChanged.
  if (state != dsCalcFields && state != dsFilter) FieldChanged(field);
}

std::int32_t TMemoryDataSet::IdOf(const std::uint8_t* image) const {
  std::int32_t id = 0;
  std::memcpy(&id, image + layout_.idOffset, 4);
  return id;
}

// Linear search that returns the first match if ids repeat, or -1 when the id is absent.
int TMemoryDataSet::IndexOfId(std::int32_t id) const {
  for (int i = 0; i < StoredCount(); ++i) {
    if (IdOf(records_[static_cast<std::size_t>(i)].data()) == id) return i;
  }
  return -1;
}

// Reads the bookmark slot, not the image id. For a buffer flagged bfInserted, InternalPost uses
// this id as the record to insert before.
std::int32_t TMemoryDataSet::BookmarkId(TRecordBuffer buffer) const {
  std::int32_t id = 0;
  std::memcpy(&id, buffer + recordSize_, 4);
  return id;
}

void TMemoryDataSet::InternalSetToRecord(TRecordBuffer buffer) {
  const int index = IndexOfId(BookmarkId(buffer));
  // An unknown id leaves the cursor where it was.
  if (index >= 0) position_ = index;
}

void TMemoryDataSet::InternalGotoBookmark(const std::uint8_t* bookmark) {
  std::int32_t id = 0;
  std::memcpy(&id, bookmark, 4);
  // An unknown id sets position_ to -1, which is before the first record.
  position_ = IndexOfId(id);
}

void TMemoryDataSet::GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) {
  std::memcpy(data, buffer + recordSize_, 4);
}

void TMemoryDataSet::SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) {
  std::memcpy(buffer + recordSize_, data, 4);
}

TBookmarkFlag TMemoryDataSet::GetBookmarkFlag(TRecordBuffer buffer) {
  return static_cast<TBookmarkFlag>(buffer[recordSize_ + 4]);
}

void TMemoryDataSet::SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) {
  buffer[recordSize_ + 4] = static_cast<std::uint8_t>(flag);
}

int TMemoryDataSet::CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second) {
  std::int32_t a = 0, b = 0;
  std::memcpy(&a, first, 4);
  std::memcpy(&b, second, 4);
  // Orders bookmarks by the current position of their ids; ids no longer stored map to -1 and sort
  // first. Example: x=2 and y=5 give 0-1 = -1.
  const int x = IndexOfId(a), y = IndexOfId(b);
  return (x > y) - (x < y);
}

bool TMemoryDataSet::BookmarkValid(const TBookmark& bookmark) {
  if (bookmark.size() != 4) return false;
  std::int32_t id = 0;
  std::memcpy(&id, bookmark.data(), 4);
  return IndexOfId(id) >= 0;
}

// Clears the image, marks every field NULL and stamps nextId_ as the new id; the bookmark area is
// left as it was.
void TMemoryDataSet::InternalInitRecord(TRecordBuffer buffer) {
  std::memset(buffer, 0, static_cast<std::size_t>(recordSize_));
  std::memset(buffer + layout_.nullOffset, 1, static_cast<std::size_t>(FieldDefs().Count()));
  std::memcpy(buffer + layout_.idOffset, &nextId_, 4);
}

void TMemoryDataSet::InternalPost() {
  TRecordBuffer buffer = ActiveBuffer();
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    // A required field whose NULL byte is still set goes to DatabaseError before anything is
    // stored.
    if (FieldDefs()[i].required && buffer[layout_.nullOffset + i] != 0) {
      DatabaseError("Field '" + FieldDefs()[i].name + "' must have a value");
    }
  }
  // Only the image is stored; the bookmark and calculated area stay in the buffer.
  std::vector<std::uint8_t> image(buffer, buffer + recordSize_);
  const std::int32_t id = IdOf(image.data());
  if (State() == dsEdit) {
    // Edit replaces the stored image that has the same id, located by search because position_ may
    // have moved since the edit began.
    position_ = IndexOfId(id);
    records_[static_cast<std::size_t>(position_)] = std::move(image);
    return;
  }
  // Example: with ids 1, 2, 3 and a bfInserted buffer whose bookmark holds 2, the image lands at
  // index 1. Any other flag appends at the end.
  const int before = GetBookmarkFlag(buffer) == bfInserted ? IndexOfId(BookmarkId(buffer)) : -1;
  position_ = before >= 0 ? before : StoredCount();
  records_.insert(records_.begin() + position_, std::move(image));
  // Keeps nextId_ above every posted id so the next InternalInitRecord stamps a fresh one.
  if (id >= nextId_) nextId_ = id + 1;
}

void TMemoryDataSet::InternalDelete() {
  // Precondition: position_ is on a stored record.
  records_.erase(records_.begin() + position_);
}

void TMemoryDataSet::ClearCalcFields(TRecordBuffer buffer) {
  // Zeroed presence bytes make every calculated field read as NULL until GetCalcFields sets it.
  std::memset(buffer + recordSize_ + kBookmarkArea, 0, static_cast<std::size_t>(CalcFieldsSize()));
}

int TMemoryDataSet::GetRecNo() {
  CheckActive();
  if (IsEmpty()) return 0;
  const int index = IndexOfId(BookmarkId(ActiveBuffer()));
  // RecNo is the 1-based stored index and ignores the filter. A buffer being inserted reports
  // StoredCount() + 1, and anything else reports 0.
  if (index >= 0 && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) return index + 1;
  return State() == dsInsert ? StoredCount() + 1 : 0;
}

void TMemoryDataSet::SetRecNo(int value) {
  CheckBrowseMode();
  // Out-of-range values and the current record return without scroll events. Example: value 3 sets
  // position_ to 2, and Resync rereads around it.
  if (value < 1 || value > StoredCount() || value == RecNo()) return;
  DoBeforeScroll();
  position_ = value - 1;
  Resync(rmExact | rmCenter);
  DoAfterScroll();
}

}  // namespace ombrel::engine::test
