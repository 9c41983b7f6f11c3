#pragma once

#include <cstdint>
#include <vector>

namespace ombrel::engine {

class TField;
class TVelaDataset;

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// The BLOB value of one field of the cursor's current record, as a stream
// over the cursor's cache for that field. Outside edit and insert the cache
// is reloaded from the table; opening for writing empties it. The cache is
// written into the table when the record is posted. Destroying a stream that
// was opened for writing marks the field changed and sets its NULL bit when the value
// is empty (clears it otherwise).
//
// Errors (EngineError):
//   Error in TVelaBlobStream.Create - Dataset is read only!
//   Error in TVelaBlobStream.Write - blob stream is read only!
// REQUIRES: the stream does not outlive the cursor's current record.
class TVelaBlobStream {
 public:
  TVelaBlobStream(TVelaDataset& cursor, TField& field, TBlobStreamMode mode);
  ~TVelaBlobStream();
  TVelaBlobStream(const TVelaBlobStream&) = delete;
  TVelaBlobStream& operator=(const TVelaBlobStream&) = delete;

  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  // origin 0 from the start, 1 from the position, 2 from the end.
  int64_t Seek(int64_t offset, int origin);
  int64_t Size() const;
  // The whole value.
  std::vector<char> ReadAll();

 private:
  TVelaDataset& cursor_;
  TField& field_;
  TBlobStreamMode mode_;
  bool hasRecord_ = false;               // the cursor had a current record
  std::vector<char>* cache_;      // the cursor's cache for the field
  bool written_;                  // opened for writing, or written to
  int64_t position_ = 0;
};

}  // namespace ombrel::engine
