#pragma once

#include <cstdint>
#include <string>

#include "engine/container/engine_error.h"
#include "platform/file.h"

namespace ombrel::engine {

// Windows-style open modes the container passes around: access in bits 0-1
// (0 read, 1 write, 2 read and write), sharing in bits 4-6.
constexpr int kModeRead = 0;
constexpr int kModeReadWrite = 2;
constexpr int kShareExclusive = 0x10;
constexpr int kShareDenyWrite = 0x20;
constexpr int kShareDenyNone = 0x40;
constexpr int kModeContainer = kModeReadWrite | kShareDenyWrite;  // 34
constexpr int kModeContainerReadOnly = kModeRead | kShareDenyNone;  // 64

// One part file of a container: a positioned byte stream on disk or in
// memory. Errors of the buffer helpers raise EngineError
// "TVSFSAbstractFile.ReadBuffer - Stream read error" /
// "TVSFSAbstractFile.WriteBuffer - Stream write error".
class TVSFSAbstractFile {
 public:
  TVSFSAbstractFile(std::string path, int mode) : path_(std::move(path)), mode_(mode) {}
  virtual ~TVSFSAbstractFile() = default;
  TVSFSAbstractFile(const TVSFSAbstractFile&) = delete;
  TVSFSAbstractFile& operator=(const TVSFSAbstractFile&) = delete;

  // Opens (create replaces an existing file). Raises on failure.
  virtual void Open(bool create) = 0;
  virtual void Close() = 0;
  // Sends the written bytes to the disk; false when the system reports that
  // it could not (LastFailure() says why).
  virtual bool Flush() = 0;
  // Starts sending the written bytes to the disk without waiting (a hint
  // that shortens the next Flush; nothing to do in memory).
  virtual void StartWriteBack() {}
  // Bytes read or written at the position, which advances; short or -1 on error.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Scatter read / gather write at the position over several buffers.
  virtual int64_t ReadSpans(const platform::File::Span* spans, int count);
  virtual int64_t WriteSpans(const platform::File::Span* spans, int count);
  // Sets the size; growth reserves the new range on the disk where it can.
  virtual bool SetSize(int64_t size) = 0;
  virtual int64_t GetSize() const = 0;
  // Why the last failing write, size change or flush failed.
  virtual WriteFailure LastFailure() const { return WriteFailure::kUnknown; }

  int64_t Seek(int64_t offset, int origin);
  int64_t Position() const { return position_; }
  void ReadBuffer(void* buffer, int64_t count);
  // Raises EngineWriteError with LastFailure() on a short write.
  void WriteBuffer(const void* buffer, int64_t count);
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  int Mode() const { return mode_; }

 protected:
  std::string path_;
  int mode_;               // open mode as above
  int64_t position_ = 0;
};

}  // namespace ombrel::engine
