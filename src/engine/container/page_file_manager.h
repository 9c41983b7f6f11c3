#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/container/vsfs_format.h"
#include "engine/container/vsfs_huge_file.h"

namespace ombrel::engine {

// Page error codes, kept as the page layer's last error.
enum PageError : int {
  kPageOk = 0,
  kErrHeaderRead = -7,
  kErrHeaderWrite = -8,
  kErrDataRead = -9,
  kErrDataWrite = -10,
  kErrChecksum = -11,
  kErrDecipher = -12,
  kErrEncipher = -13,
};

// Page I/O of a container: the container header, page headers with their
// checksums and optional encipherment, and growth of the logical stream.
// Page n lies at logical bytes n * page size .. (n + 1) * page size - 1.
class TPageFileManager {
 public:
  explicit TPageFileManager(bool inMemory) : file_(inMemory) {}
  TPageFileManager(const TPageFileManager&) = delete;
  TPageFileManager& operator=(const TPageFileManager&) = delete;

  // Creates a container file with a fresh header (page count 1). A non-empty
  // password enciphers the container. Raises "TPageFileManager.Create - page
  // size should be >= 544bytes ." / "... extent page count should be >= 1 Page.",
  // the password length texts and the part-file errors.
  void Create(const std::string& path, int64_t maxPartSize, int extentPageCount, int pageSize,
              const std::string& answer, const std::string& question, const std::string& password);
  // Opens an existing container and loads its header. Raises
  // "TVSingleFileSystem.LoadHeader - Invalid VSFS file, header is corrupted."
  // and the part-file errors. Read-only when (mode & 3) == 0.
  void Open(const std::string& path, int mode);
  void Close() { file_.Close(); }

  // Sets the page key from the header's password record when the container
  // is enciphered; false when the password fails the record's check.
  bool UnlockWith(const std::string& password);

  // Reads page pageNo: its header, then `length` data bytes (-1: the whole
  // data area, 0: none) into data, verified and deciphered (unless raw) with
  // key (empty: the container's page key). False with LastError() set.
  bool ReadPage(int32_t pageNo, uint8_t* data, int length, const std::string& key, TPageHeader* header = nullptr,
                bool raw = false);
  // What a page of a damaged container still gives (SalvagePage).
  enum class TSalvagedPage {
    kIntact,  // reads as ReadPage would
    kStored,  // its checksum fails but its header is sane: the data as stored
    kLost,    // unreadable, or a header that is not the expected one: zeros
  };
  // Reads `length` data bytes (-1: the whole data area) of page pageNo for
  // the rebuild of a damaged container. A page whose checksum fails, or that
  // the end of the file cuts, still gives its stored data (deciphered unless
  // raw; zeros after the end) when its header looks like the one of a page
  // of that type and encipherment (known checksum kind, reserved bytes
  // zero); otherwise data is zero. The page header is returned unless the
  // page is lost.
  TSalvagedPage SalvagePage(int32_t pageNo, uint8_t* data, int length, uint8_t type, uint8_t encryption, bool raw,
                            TPageHeader* header = nullptr);
  // Writes page pageNo with the header's type and encipherment; the checksum
  // is computed over the stored data (kept as given when length is 0). Raw
  // data is stored as given even when the header says enciphered.
  bool WritePage(int32_t pageNo, TPageHeader header, const uint8_t* data, int length, const std::string& key,
                 bool raw = false);
  // Writes `count` whole user data pages given in order; consecutive page
  // numbers go out in one write. False with LastError() set.
  bool WriteDataPages(const int32_t* pageNos, int count, const uint8_t* data, const std::string& key,
                      uint8_t encryption);

  // Reads `count` whole data areas of the given pages into data, in order;
  // consecutive page numbers come in one read. Returns the pages read whole
  // and verified before the first failure (LastError() tells why).
  int ReadDataPages(const int32_t* pageNos, int count, uint8_t* data, const std::string& key);

  // Grows the stream by n pages; false (nothing changed) when it cannot.
  bool AddPages(int n);
  // Writes the header unless read-only.
  void SaveHeader();
  // Reads the header again from the stream (after a batch was undone).
  // Raises like Open.
  void ReloadHeader();

  int64_t StreamSize() const { return file_.Size(); }
  bool SetStreamSize(int64_t size) { return !readOnly_ && file_.SetSize(size); }

  TVSFSHeader& Header() { return header_; }
  const TVSFSHeader& Header() const { return header_; }
  int PageSize() const { return header_.pageSize; }
  int DataSize() const { return header_.pageSize - kPageHeaderSize; }
  bool ReadOnly() const { return readOnly_; }
  bool Exclusive() const { return exclusive_; }
  const std::string& PageKey() const { return pageKey_; }
  void SetPageKey(std::string key) { pageKey_ = std::move(key); }
  int LastError() const { return lastError_; }
  TVSFSHugeFile& File() { return file_; }
  const TVSFSHugeFile& File() const { return file_; }
  const std::string& Path() const { return path_; }

 private:
  bool Fail(int code) {
    lastError_ = code;
    return false;
  }
  int FailAt(int code, int pagesDone) {
    lastError_ = code;
    return pagesDone;
  }
  int64_t Offset(int32_t pageNo) const { return int64_t(pageNo) * header_.pageSize; }

  TVSFSHugeFile file_;             // the part files
  std::string path_;
  TVSFSHeader header_;             // as read, kept current
  bool readOnly_ = false;
  bool exclusive_ = false;
  std::string pageKey_;            // key of enciphered pages, empty when plain
  int lastError_ = kPageOk;
  std::vector<uint8_t> scratch_;   // header + data of one page write
  std::vector<uint8_t> headers_;   // page headers of a run of data pages
  std::vector<platform::File::Span> spans_;
};

}  // namespace ombrel::engine
