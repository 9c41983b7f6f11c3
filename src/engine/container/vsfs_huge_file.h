#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/container/vsfs_abstract_file.h"

namespace ombrel::engine {

// The container's logical byte stream, spread over one or more part files.
// Each part starts with a 280-byte part header; each carries
// (maximum part size - 280) logical bytes. Part files after the first are
// named after the container path followed by 1, 2, ...
//
// Errors: "TVSFSHugeFile.InternalOpen - File is already open.",
// "File <name> has corrupted header." (no valid chain),
// "TVSFSHugeFile.Seek - Offset < 0 from file beginning.",
// "TVSFSHugeFile.ReadBuffer - Stream read error",
// "TVSFSHugeFile.WriteBuffer - Stream write error",
// "TVSFSHugeFile.DeleteLastPartFile - No parts to delete.",
// "File part size is too small. Minimal part size is 380".
class TVSFSHugeFile {
 public:
  explicit TVSFSHugeFile(bool inMemory) : inMemory_(inMemory) {}
  ~TVSFSHugeFile();
  TVSFSHugeFile(const TVSFSHugeFile&) = delete;
  TVSFSHugeFile& operator=(const TVSFSHugeFile&) = delete;

  // Creates the first part (replacing a file of that name) with its header.
  // maxPartSize -1 takes the rule of the volume's file system.
  void Create(const std::string& path, int64_t maxPartSize, int mode);
  // Opens an existing chain; the first part may carry the container after
  // other bytes (found by scanning for the two signatures).
  void Open(const std::string& path, int mode);
  void Close();  // flushes and closes every part
  bool IsOpen() const { return !parts_.empty(); }

  int64_t Size() const { return size_; }
  int64_t Seek(int64_t offset, int origin);
  int64_t Position() const { return position_; }
  // Bytes moved at the position (advancing it); fewer on a part error.
  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  // Scatter read / gather write of consecutive logical bytes at the position;
  // one system call when the bytes lie in one part.
  int64_t ReadSpans(const platform::File::Span* spans, int count);
  int64_t WriteSpans(const platform::File::Span* spans, int count);
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Sets the logical size, adding or deleting parts. False on failure.
  bool SetSize(int64_t size);
  void Flush();

  const std::string& Path() const { return path_; }
  int64_t MaxPartSize() const { return maxPartSize_; }
  int PartCount() const { return static_cast<int>(parts_.size()); }
  bool InMemory() const { return inMemory_; }

  // Writes a single-part copy: a part header with the current maximum part
  // size and the whole logical stream in 524288-byte blocks.
  void CopyTo(TVSFSAbstractFile& target);

  // Renames the parts of the closed container at oldPath and rewrites the
  // next-part names. False when a part cannot be renamed.
  static bool RenameContainer(const std::string& oldPath, const std::string& newPath);
  // Deletes every part of the closed container at path.
  static bool DeleteContainer(const std::string& path);
  // Names of the part files of the container at path, first part first.
  static std::vector<std::string> PartPaths(const std::string& path);
  // The maximum part size for a container on the volume of path.
  static int64_t PartSizeForVolume(const std::string& path);

 private:
  struct Part {
    std::unique_ptr<TVSFSAbstractFile> file;
    int64_t base = 0;  // offset of the part header within the file
  };
  std::unique_ptr<TVSFSAbstractFile> MakeFile(const std::string& path) const;
  int64_t PerPart() const { return maxPartSize_ - 280; }
  int64_t FindStart(TVSFSAbstractFile& file) const;
  void WritePartHeader(Part& part, const std::string& nextName);
  bool AddPart();
  void DeleteLastPartFile();
  int64_t Transfer(void* buffer, int64_t count, bool write);
  int64_t TransferSpans(const platform::File::Span* spans, int count, bool write);

  bool inMemory_;
  int mode_ = 0;
  std::string path_;
  int64_t maxPartSize_ = 0;
  int64_t size_ = 0;      // logical size
  int64_t position_ = 0;  // logical position
  std::vector<Part> parts_;
};

}  // namespace ombrel::engine
