#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/large_buffer.h"

namespace ombrel::engine {

// One page of the record cache: the records [first, first + count) of a
// page-aligned range, in their plain (deciphered) form. Its memory grows with
// the records it holds.
class TRecordsPage {
 public:
  TRecordsPage(int32_t recordSize, int32_t maxRecords);
  TRecordsPage(const TRecordsPage&) = delete;
  TRecordsPage& operator=(const TRecordsPage&) = delete;

  bool Loaded() const { return loaded_; }
  int32_t First() const { return first_; }
  int32_t Count() const { return count_; }
  int32_t MaxCount() const { return maxRecords_; }

  // Makes the page hold records [first, first + count); the caller fills
  // Data(). Raises "TRecordsPage.ReadRecords - Cannot read so many records."
  char* Load(int32_t first, int32_t count);
  void Unload() { loaded_ = false; lockCount = 0; }

  // Raises "TRecordsPage.GetRecordPtr - Cannot find record".
  char* GetRecordPtr(int32_t recordNo);
  // Raises "TRecordsPage.AppendRecord - Page overflow.".
  void AppendRecord(const char* record);
  // Raises "TRecordsPage.DeleteLastRecord - Page is already empty.".
  void DeleteLastRecord();

  int lockCount = 0;
  uint64_t lastUse = 0;  // access clock value of the last use

 private:
  int32_t recordSize_;
  int32_t maxRecords_;
  int32_t first_ = 0;
  int32_t count_ = 0;
  bool loaded_ = false;
  // Grows with the records held, up to maxRecords_; not cleared when it
  // grows: a load fills what it covers.
  platform::LargeBuffer data_;

  void Reserve(int32_t count);
};

}  // namespace ombrel::engine
