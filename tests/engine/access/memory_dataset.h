#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/access/dataset.h"

namespace ombrel::engine::test {

// A dataset over a vector of records, built the way the table cursor is:
// records carry an identifier that the bookmarks hold, OnFilterRecord is
// applied while moving, RecordCount ignores it, inserts go before the
// record that was current, appends at the end.
//
// Record image: the field values in native form, one NULL byte per field,
// the int32 identifier. Record buffer: the image, the bookmark (int32
// identifier, one flag byte), the calculated-field area.
class TMemoryDataSet : public TDataSet {
 public:
  TMemoryDataSet();
  ~TMemoryDataSet() override;

  // Field definitions, used at the next open.
  void DefineField(const std::string& name, TFieldType type, int size = 0, bool required = false);
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void SetRingSize(int count) { SetBufferCount(count); }
  void FailNextOpen() { failOpen_ = true; }
  int StoredCount() const { return static_cast<int>(records_.size()); }
  int RecordIdAt(int index) const;
  // Changes an integer field of a stored record without going through the
  // cursor, as another cursor on the same table would; the record buffers
  // keep what they read until they are read again.
  void StoreIntegerBehindCursor(int index, const std::string& fieldName, std::int32_t value);

  bool GetFieldData(const TField& field, void* buffer) override;
  void SetFieldData(TField& field, const void* buffer) override;
  bool BookmarkValid(const TBookmark& bookmark) override;
  void SetRecNo(int value) override;

 protected:
  TRecordBuffer AllocRecordBuffer() override;
  void FreeRecordBuffer(TRecordBuffer& buffer) override;
  int GetRecordSize() override { return recordSize_; }
  TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) override;
  void InternalOpen() override;
  void InternalClose() override { open_ = false; }
  bool IsCursorOpen() const override { return open_; }
  void InternalInitFieldDefs() override;
  void InternalFirst() override { position_ = -1; }
  void InternalLast() override { position_ = StoredCount(); }
  void InternalSetToRecord(TRecordBuffer buffer) override;
  void InternalGotoBookmark(const std::uint8_t* bookmark) override;
  void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) override;
  void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) override;
  TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) override;
  void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) override;
  int CompareBookmarkData(const std::uint8_t* first, const std::uint8_t* second) override;
  void InternalInitRecord(TRecordBuffer buffer) override;
  void InternalPost() override;
  void InternalDelete() override;
  bool GetCanModify() override { return !readOnly_; }
  void ClearCalcFields(TRecordBuffer buffer) override;
  int GetRecordCount() override { return StoredCount(); }
  int GetRecNo() override;

 private:
  struct Layout {
    std::vector<int> offsets;  // per field number - 1
    int nullOffset = 0;
    int idOffset = 0;
  };

  std::int32_t IdOf(const std::uint8_t* image) const;
  int IndexOfId(std::int32_t id) const;
  std::int32_t BookmarkId(TRecordBuffer buffer) const;

  struct Definition {
    std::string name;
    TFieldType type;
    int size;
    bool required;
  };
  std::vector<Definition> definitions_;
  std::vector<std::vector<std::uint8_t>> records_;  // record images
  Layout layout_;
  int recordSize_ = 0;
  int position_ = -1;
  std::int32_t nextId_ = 1;
  bool open_ = false;
  bool readOnly_ = false;
  bool failOpen_ = false;
};

}  // namespace ombrel::engine::test
