#pragma once

#include <cstdint>
#include <string>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

class TAbstractPlainFileSystem;

// One file of a table (its ".dat", ".idx", ".bif" or ".bdf"), wherever it
// lives: on disk, inside a single-file container, in memory or in a
// temporary folder. Table storage reads and writes only through this class.
//
// Errors raise EngineError with the texts of the concrete classes
// ("Cannot open file \"...\"", "TAbstractFile.ReadBuffer - Stream read error").
class TAbstractFile {
 public:
  TAbstractFile(TAbstractPlainFileSystem* owner, std::string name);
  virtual ~TAbstractFile() = default;
  TAbstractFile(const TAbstractFile&) = delete;
  TAbstractFile& operator=(const TAbstractFile&) = delete;

  // Virtual operations, in slot order.
  virtual void SetExclusive(bool exclusive) = 0;      // reopens an open disk or container file
  virtual void SetPosition(int64_t offset) = 0;       // from the start
  virtual int64_t GetPosition() = 0;
  virtual void SetReadOnly(bool readOnly) = 0;        // reopens an open disk or container file
  virtual void SetSize(int64_t size) = 0;
  virtual int64_t GetSize();                          // saves the position, seeks to the end and back
  virtual void SetTemporary(bool temporary) = 0;
  virtual void Close() = 0;
  // Sends the written bytes to the disk. Raises EngineWriteError when the
  // system reports that it could not.
  virtual void Flush() = 0;
  virtual void Open(bool create) = 0;
  virtual int64_t Read(void* buffer, int64_t count) = 0;             // bytes read
  virtual int64_t Seek(int64_t offset, int origin) = 0;              // 0 start, 1 current, 2 end
  virtual int64_t Write(const void* buffer, int64_t count) = 0;      // bytes written

  // Why the last failing write, size change or flush failed.
  virtual WriteFailure LastFailure() const { return WriteFailure::kUnknown; }

  // Raise "TAbstractFile.ReadBuffer - Stream read error" /
  // "TAbstractFile.WriteBuffer - Stream write error" (an EngineWriteError
  // with LastFailure()) when fewer bytes move. A count of 0 does nothing.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies n bytes from the source's position, or with n = 0 the whole source
  // from its start, in blocks of at most 61440 bytes. Returns bytes copied.
  int64_t CopyFrom(TAbstractFile& source, int64_t count);
  // Remembers the position, closes, opens without creating, restores it.
  void Reopen();

  const std::string& Name() const { return name_; }
  bool Exclusive() const { return exclusive_; }
  bool ReadOnly() const { return readOnly_; }
  bool Temporary() const { return temporary_; }
  TAbstractPlainFileSystem* Owner() const { return owner_; }

 protected:
  TAbstractPlainFileSystem* owner_;  // the store that made this file
  std::string name_;                 // relative to the store
  bool exclusive_ = false;
  bool readOnly_ = false;
  bool temporary_ = false;
};

}  // namespace ombrel::engine
