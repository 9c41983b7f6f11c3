/*
 * Presents one logical byte stream stored across a chain of part files, each starting with a part
 * header that holds the shared maximum part size and the name of the next part in the same folder.
 * Logical offsets map to part index `offset / PerPart()` and to a position after that part's
 * header. Outside a batch, reads and writes go straight to the parts through `Transfer`. Inside a
 * batch, writes are staged in `kBlock`-sized blocks. `Commit` first journals the original bytes,
 * then writes the blocks with block 0 last, then clears the journal. A failed commit is undone
 * from the journal. Failing that, the file enters a read-only restore view.
 */
#include "engine/container/vsfs_huge_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "engine/container/engine_error.h"
#include "engine/container/vsfs_disk_file.h"
#include "engine/container/vsfs_format.h"
#include "engine/container/vsfs_memory_file.h"
#include "platform/file.h"
#include "platform/system.h"

namespace ombrel::engine {
namespace {

// `FindStart` checks this many candidate offsets per read. Each read is `kPartHeaderSize + 8`
// bytes longer than the step, so a signature that straddles a window edge is still found in the
// earlier window.
constexpr int64_t kScanStep = 65535;
// `CopyTo` moves data in chunks of at most this many bytes.
constexpr int64_t kCopyBlock = 524288;
// Caps the chain length. `Open` checks it, which also stops an endless chain, and `AddPart` checks
// it before growing.
constexpr size_t kMaxParts = 65536;

// Returns the path up to and including its last '/', or an empty string when there is none. For
// example, "a/b/c" gives "a/b/".
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// For example, "a/b/c" gives "c". A path with no '/' comes back whole.
std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Accepts only a bare name, so that `FolderOf(path) + name` stays inside the container's folder.
// Empty names, "." and "..", and any name containing '/' are refused.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Compares byte by byte with `tolower` applied to unsigned values, so bytes above 127 do not reach
// `tolower` as negative numbers. The lengths must match first.
bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

// Always throws. `Open` calls it for every inconsistency it finds in the part chain.
[[noreturn]] void Corrupted(const std::string& path) {
  throw EngineError("File " + NameOf(path) + " has corrupted header.");
}

constexpr char kWriteError[] = "TVSFSHugeFile.WriteBuffer - Stream write error";
constexpr char kFlushError[] = "TVSFSHugeFile.Flush - Stream flush error";

}  // namespace

// The destructor runs the same journal and part handling as an explicit `Close`.
TVSFSHugeFile::~TVSFSHugeFile() { Close(); }

// Every part, first or added later, uses the backing chosen by `inMemory_` and the `mode_` set by
// `Create` or `Open`.
std::unique_ptr<TVSFSAbstractFile> TVSFSHugeFile::MakeFile(const std::string& path) const {
  if (inMemory_) return std::make_unique<TVSFSMemoryFile>(path, mode_);
  return std::make_unique<TVSFSDiskFile>(path, mode_);
}

// Chooses a part size from the file system that holds the path's folder, using "." when the path
// has no folder. FAT32 gives 4294967295. UDF gives the free disk space, clamped at 0. Any other
// name, and any zero result, falls back to 2147483647.
int64_t TVSFSHugeFile::PartSizeForVolume(const std::string& path) {
  std::string system = platform::System::FileSystemName(FolderOf(path).empty() ? "." : FolderOf(path));
  int64_t size = 0;
  if (system == "FAT32") size = 4294967295LL;
  else if (system == "NTFS") size = 9223372036854775806LL;
  else if (system == "FAT16" || system == "FAT") size = 2147483647LL;
  else if (system == "FS_UDF") size = std::max<int64_t>(platform::System::FreeDiskSpace(path), 0);
  return size == 0 ? 2147483647LL : size;
}

// A negative `maxPartSize` asks the volume for a size, and zero means 2147483647. A size below
// `kMinPartSize` is refused before any state changes.
void TVSFSHugeFile::Create(const std::string& path, int64_t maxPartSize, int mode) {
  if (IsOpen()) throw EngineError("TVSFSHugeFile.InternalOpen - File is already open.");
  if (maxPartSize < 0) maxPartSize = PartSizeForVolume(path);
  if (maxPartSize == 0) maxPartSize = 2147483647LL;
  if (maxPartSize < kMinPartSize)
    throw EngineError("File part size is too small. Minimal part size is " + std::to_string(kMinPartSize));
  path_ = path;
  mode_ = mode;
  maxPartSize_ = maxPartSize;
  // A journal left beside a file of that name belongs to the file replaced.
  if (!inMemory_ && platform::File::Exists(TVSFSJournal::PathFor(path))) platform::File::Delete(TVSFSJournal::PathFor(path));
  // The first part's header sits at offset 0. An empty next name marks it as the last part.
  Part part{MakeFile(path), 0};
  part.file->Open(true);
  parts_.push_back(std::move(part));
  WritePartHeader(parts_.back(), "");
  size_ = 0;
  position_ = 0;
}

// Returns the first offset where a part signature is directly followed, one header length later,
// by the container header signature. Returns -1 if there is none. `Open` uses it only for a first
// part whose header is not at offset 0.
int64_t TVSFSHugeFile::FindStart(TVSFSAbstractFile& file) const {
  int64_t size = file.GetSize();
  const int64_t window = kScanStep + kPartHeaderSize + 8;
  std::vector<uint8_t> buffer(static_cast<size_t>(window));
  // A start is tried only while a whole header plus 8 signature bytes still fit before the end of
  // the file.
  for (int64_t start = 0; start + kPartHeaderSize + 8 <= size; start += kScanStep) {
    file.Seek(start, 0);
    int64_t got = file.Read(buffer.data(), window);
    // `i < kScanStep` leaves the overlap bytes to the next window, so no offset is tested twice.
    for (int64_t i = 0; i + kPartHeaderSize + 8 <= got && i < kScanStep; ++i) {
      if (std::memcmp(&buffer[i], kPartSignature, 8) == 0 &&
          std::memcmp(&buffer[i + kPartHeaderSize], kHeaderSignature, 8) == 0)
        return start + i;
    }
  }
  return -1;
}

// Walks the chain from `path`, following each header's next name. The parts are collected locally
// and stored in `parts_` only once the whole chain has checked out.
void TVSFSHugeFile::Open(const std::string& path, int mode) {
  if (IsOpen()) throw EngineError("TVSFSHugeFile.InternalOpen - File is already open.");
  mode_ = mode;
  path_ = path;
  std::set<std::string> seen;
  std::string partPath = path;
  std::vector<Part> parts;
  int64_t maxPart = 0;
  while (true) {
    Part part{MakeFile(partPath), 0};
    try {
      part.file->Open(false);
    } catch (const EngineError&) {
      // If the first part cannot be opened, the original error is passed on. A later part that
      // cannot be opened means the chain is broken, so the header counts as corrupted.
      if (parts.empty()) throw;
      Corrupted(path);
    }
    uint8_t raw[kPartHeaderSize];
    part.file->Seek(0, 0);
    TPartHeader header;
    bool ok = part.file->Read(raw, kPartHeaderSize) == kPartHeaderSize && TPartHeader::Decode(raw, header);
    // Only the first part may have bytes before its header. Later parts must carry their header at
    // offset 0.
    if (!ok && parts.empty()) {
      part.base = FindStart(*part.file);
      part.file->Seek(part.base, 0);
      ok = part.base >= 0 && part.file->Read(raw, kPartHeaderSize) == kPartHeaderSize && TPartHeader::Decode(raw, header);
    }
    // Every part must carry the same `maxPartSize` as the first one.
    if (!ok || header.maxPartSize < kMinPartSize || (!parts.empty() && header.maxPartSize != maxPart)) Corrupted(path);
    maxPart = header.maxPartSize;
    parts.push_back(std::move(part));
    if (header.nextName.empty()) break;
    // Next names must be plain and not seen before, which catches loops. The chain must also stay
    // below `kMaxParts`.
    if (!PlainName(header.nextName) || !seen.insert(header.nextName).second || parts.size() >= kMaxParts) Corrupted(path);
    // Every part that has a successor must be filled to `base + maxPart`. A shorter middle part
    // would leave a hole in the logical stream.
    if (parts.back().file->GetSize() - parts.back().base < maxPart) Corrupted(path);
    partPath = FolderOf(path) + header.nextName;
  }
  parts_ = std::move(parts);
  maxPartSize_ = maxPart;
  // The size is the number of full parts times `perPart`, plus the last part's data length clamped
  // to [0, perPart]. For example, 3 parts whose last file holds a header and 100 bytes give
  // `2*perPart + 100`.
  int64_t perPart = PerPart();
  size_ = perPart * static_cast<int64_t>(parts_.size() - 1);
  size_ += std::clamp<int64_t>(parts_.back().file->GetSize() - parts_.back().base - kPartHeaderSize, 0, perPart);
  position_ = 0;
  // This must run after `size_` is set, because `Belongs` and `ReadAt` both depend on it.
  RecoverFromJournal();
}

// A missing journal file means there is nothing to do. A journal that cannot be read, cannot be
// decoded or does not belong is deleted, but only when the file is writable. A writable file
// restores the original bytes and deletes the journal. Otherwise the journal's bytes are served
// through the restore view.
void TVSFSHugeFile::RecoverFromJournal() {
  if (inMemory_) return;
  const std::string path = TVSFSJournal::PathFor(path_);
  platform::File file;
  if (!file.Open(path, platform::File::Access::Read, platform::File::Share::DenyNone,
                 platform::File::Disposition::OpenExisting))
    return;
  std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(file.Size(), 0)));
  const bool read = bytes.empty() || file.ReadAt(bytes.data(), int64_t(bytes.size()), 0) == int64_t(bytes.size());
  file.Close();
  std::optional<TVSFSJournal> journal = read ? TVSFSJournal::Decode(bytes) : std::nullopt;
  // `(mode_ & 3) != 0` is treated as write access, here and in `Close`.
  const bool writable = (mode_ & 3) != 0;
  if (journal && !journal->Belongs(size_, [this](int64_t at, uint8_t* out, int64_t n) { ReadAt(at, out, n); }))
    journal.reset();  // left beside another file than the one it was written for
  if (!journal) {
    if (writable) platform::File::Delete(path);  // nothing to give back
    return;
  }
  if (writable && Restore(*journal)) {
    platform::File::Delete(path);
    return;
  }
  EnterRestore(std::move(*journal));
}

void TVSFSHugeFile::Close() {
  // This must be computed before `DropStaging` resets `staging_`. The journal is kept when a
  // restore is still pending or when the file was opened read-only.
  const bool keepJournal = staging_ == Staging::kRestore || (mode_ & 3) == 0;
  DropStaging();
  depth_ = 0;
  journal_.Close();  // not synced: it holds nothing to keep, or is kept as it is
  const std::string journalPath = TVSFSJournal::PathFor(path_);
  // Requiring `!parts_.empty()` means that closing an object that was never opened, or is already
  // closed, deletes no journal.
  if (!keepJournal && !inMemory_ && !parts_.empty() && platform::File::Exists(journalPath))
    platform::File::Delete(journalPath);
  for (Part& part : parts_) part.file->Close();
  parts_.clear();
  size_ = 0;
  position_ = 0;
}

// Origin 0 is the start, 1 is the current position and 2 is the end. Positions past the end are
// allowed, and a later write there grows the stream.
int64_t TVSFSHugeFile::Seek(int64_t offset, int origin) {
  if (origin == 1) offset += position_;
  if (origin == 2) offset += Size();
  if (offset < 0) throw EngineError("TVSFSHugeFile.Seek - Offset < 0 from file beginning.");
  position_ = offset;
  return position_;
}

// Writes the header at `part.base`, so a first part with leading bytes keeps them.
void TVSFSHugeFile::WritePartHeader(Part& part, const std::string& nextName) {
  TPartHeader header{maxPartSize_, nextName};
  auto bytes = header.Encode();
  part.file->Seek(part.base, 0);
  part.file->WriteBuffer(bytes.data(), kPartHeaderSize);
}

// Names the new part after the container path plus the smallest n of 1 or more that is neither an
// open part nor an existing file, so "c.vs" gives "c.vs1", then "c.vs2". The old last part is
// first grown to its full size, as `Open` requires. The new part's header goes in before the old
// last header is linked to it.
bool TVSFSHugeFile::AddPart() {
  if (parts_.size() >= kMaxParts) return false;
  std::string name;
  for (int n = 1;; ++n) {
    name = path_ + std::to_string(n);
    bool used = std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.file->Path() == name; });
    if (!used && !platform::File::Exists(name)) break;
  }
  Part& last = parts_.back();
  // `failure_` keeps the cause for callers that later raise `EngineWriteError`.
  if (!last.file->SetSize(last.base + maxPartSize_)) {
    failure_ = last.file->LastFailure();
    return false;
  }
  Part part{MakeFile(name), 0};
  part.file->Open(true);
  parts_.push_back(std::move(part));
  WritePartHeader(parts_.back(), "");
  WritePartHeader(parts_[parts_.size() - 2], NameOf(name));
  return true;
}

// The first part is never removed. After a deletion, the new last part's header is rewritten with
// an empty next name so that the chain ends there.
void TVSFSHugeFile::DeleteLastPartFile() {
  if (parts_.size() <= 1) throw EngineError("TVSFSHugeFile.DeleteLastPartFile - No parts to delete.");
  std::string name = parts_.back().file->Path();
  parts_.back().file->Close();
  parts_.pop_back();
  if (!inMemory_) platform::File::Delete(name);
  WritePartHeader(parts_.back(), "");
}

// Outside a batch the parts are resized at once. Inside a batch only the staged view changes. In
// restore mode the call is refused.
bool TVSFSHugeFile::SetSize(int64_t size) {
  switch (staging_) {
    case Staging::kNone: return SetPartsSize(size);
    case Staging::kBatch:
      if (size < 0) return false;
      StagedResize(size);
      return true;
    default: return false;
  }
}

// The part count needed is `ceil(size / perPart)`, with at least one part. With `perPart` 1000,
// sizes 0 and 1000 need 1 part, and 1001 needs 2 with a 1-byte tail in the second. Surplus parts
// are deleted from the end and missing ones are added before the last part is trimmed.
bool TVSFSHugeFile::SetPartsSize(int64_t size) {
  if (size < 0 || parts_.empty()) return false;
  int64_t perPart = PerPart();
  size_t needed = static_cast<size_t>(size == 0 ? 1 : (size - 1) / perPart + 1);
  while (parts_.size() > needed) DeleteLastPartFile();
  while (parts_.size() < needed)
    if (!AddPart()) return false;
  Part& last = parts_.back();
  int64_t tail = size - perPart * static_cast<int64_t>(needed - 1);
  if (!last.file->SetSize(last.base + kPartHeaderSize + tail)) {
    failure_ = last.file->LastFailure();
    return false;
  }
  size_ = size;
  return true;
}

// Does the actual I/O at `position_`. A write past the end first adds every part it will reach, so
// each piece maps to an existing part. Pieces are split at part boundaries: with `perPart` 1000,
// position 950 and count 100, 50 bytes go to part 0 at 950 and 50 go to part 1 at 0. A short piece
// stops the loop, and the position advances by the bytes actually done.
int64_t TVSFSHugeFile::Transfer(void* buffer, int64_t count, bool write) {
  if (count <= 0) return 0;
  if (write && position_ + count > size_) {
    int64_t perPart = PerPart();
    size_t needed = static_cast<size_t>((position_ + count - 1) / perPart + 1);
    while (parts_.size() < needed)
      if (!AddPart()) return 0;
  }
  auto* p = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  int64_t perPart = PerPart();
  while (done < count) {
    int64_t logical = position_ + done;
    // Reads stop at `size_`. Writes may fill the space that was just added.
    if (!write && logical >= size_) break;
    size_t index = static_cast<size_t>(logical / perPart);
    if (index >= parts_.size()) break;
    int64_t inPart = logical % perPart;
    int64_t piece = std::min(count - done, perPart - inPart);
    if (!write) piece = std::min(piece, size_ - logical);
    Part& part = parts_[index];
    part.file->Seek(part.base + kPartHeaderSize + inPart, 0);
    int64_t n = write ? part.file->Write(p + done, piece) : part.file->Read(p + done, piece);
    // A partial count still counts before the loop stops, so the caller sees exactly how many
    // bytes moved.
    if (n > 0) done += n;
    if (n != piece) {
      if (write) failure_ = part.file->LastFailure();
      break;
    }
  }
  position_ += done;
  if (write) size_ = std::max(size_, position_);
  return done;
}

// In batch or restore mode, reads see the staged view rather than the disk.
int64_t TVSFSHugeFile::Read(void* buffer, int64_t count) {
  if (staging_ == Staging::kNone) return Transfer(buffer, count, false);
  int64_t n = StagedRead(position_, static_cast<uint8_t*>(buffer), count);
  position_ += n;
  return n;
}

// In restore mode writes return 0. In a batch, staging always takes the full count. The write's
// own range is the cover, so blocks lying wholly inside it skip reading their originals.
int64_t TVSFSHugeFile::Write(const void* buffer, int64_t count) {
  if (staging_ == Staging::kNone) return Transfer(const_cast<void*>(buffer), count, true);
  if (staging_ != Staging::kBatch || count <= 0) return 0;
  Stage(position_, static_cast<const uint8_t*>(buffer), count, position_, position_ + count);
  position_ += count;
  return count;
}

// Fast path: when the whole gather fits inside one existing part, and a read also stays within
// `size_`, one seek and one vectored call do the work. Otherwise each span goes through
// `Transfer`, stopping after the first short span.
int64_t TVSFSHugeFile::TransferSpans(const platform::File::Span* spans, int count, bool write) {
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += int64_t(spans[i].size);
  if (total == 0 || parts_.empty()) return 0;
  const int64_t perPart = PerPart();
  const size_t index = static_cast<size_t>(position_ / perPart);
  const int64_t inPart = position_ % perPart;
  const bool onePart = index < parts_.size() && inPart + total <= perPart;
  if (!onePart || (!write && position_ + total > size_)) {
    int64_t done = 0;
    for (int i = 0; i < count; ++i) {
      int64_t n = Transfer(spans[i].data, int64_t(spans[i].size), write);
      done += n;
      if (n != int64_t(spans[i].size)) break;
    }
    return done;
  }
  Part& part = parts_[index];
  part.file->Seek(part.base + kPartHeaderSize + inPart, 0);
  int64_t n = write ? part.file->WriteSpans(spans, count) : part.file->ReadSpans(spans, count);
  if (write && n != total) failure_ = part.file->LastFailure();
  if (n > 0) position_ += n;
  if (write) size_ = std::max(size_, position_);
  return std::max<int64_t>(n, 0);
}

// The staged view is read into one temporary buffer and then scattered into the spans, up to the
// count actually read.
int64_t TVSFSHugeFile::ReadSpans(const platform::File::Span* spans, int count) {
  if (staging_ == Staging::kNone) return TransferSpans(spans, count, false);
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += int64_t(spans[i].size);
  std::vector<uint8_t> bytes(static_cast<size_t>(total));
  const int64_t n = StagedRead(position_, bytes.data(), total);
  int64_t at = 0;
  for (int i = 0; i < count && at < n; ++i) {
    const int64_t piece = std::min<int64_t>(int64_t(spans[i].size), n - at);
    std::memcpy(spans[i].data, bytes.data() + at, static_cast<size_t>(piece));
    at += piece;
  }
  position_ += n;
  return n;
}

// All spans share the cover [coverStart, coverEnd), so a block filled by several adjacent spans
// still counts as written whole.
int64_t TVSFSHugeFile::WriteSpans(const platform::File::Span* spans, int count) {
  if (staging_ == Staging::kNone) return TransferSpans(spans, count, true);
  if (staging_ != Staging::kBatch) return 0;
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += int64_t(spans[i].size);
  const int64_t coverStart = position_;
  const int64_t coverEnd = position_ + total;
  for (int i = 0; i < count; ++i) {
    Stage(position_, static_cast<const uint8_t*>(spans[i].data), int64_t(spans[i].size), coverStart, coverEnd);
    position_ += int64_t(spans[i].size);
  }
  return total;
}

// Throws unless every byte was read. A zero count never fails.
void TVSFSHugeFile::ReadBuffer(void* buffer, int64_t count) {
  if (count != 0 && Read(buffer, count) != count) throw EngineError("TVSFSHugeFile.ReadBuffer - Stream read error");
}

// The thrown error carries `failure_`, as set by the part that failed.
void TVSFSHugeFile::WriteBuffer(const void* buffer, int64_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EngineWriteError(kWriteError, failure_);
}

// Flushes the parts in order and stops at the first failure, recording its cause.
bool TVSFSHugeFile::SyncParts() {
  for (Part& part : parts_)
    if (!part.file->Flush()) {
      failure_ = part.file->LastFailure();
      return false;
    }
  return true;
}

// Inside a batch, the flush is deferred: `durable_` makes `Commit` sync both the journal and the
// parts.
void TVSFSHugeFile::Flush() {
  if (staging_ == Staging::kBatch) {
    durable_ = true;
    return;
  }
  if (!SyncParts()) throw EngineWriteError(kFlushError, failure_);
}

void TVSFSHugeFile::StartWriteBack() {
  for (Part& part : parts_) part.file->StartWriteBack();
}

// Produces a single-part copy: a header with no next name, followed by every logical byte. The
// block is `min(kCopyBlock, max(size_, 1))` bytes, so an empty stream still gets a 1-byte buffer.
// The reads move `position_`, which is put back afterwards.
void TVSFSHugeFile::CopyTo(TVSFSAbstractFile& target) {
  TPartHeader header{maxPartSize_, ""};
  auto bytes = header.Encode();
  target.WriteBuffer(bytes.data(), kPartHeaderSize);
  std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(kCopyBlock, std::max<int64_t>(size_, 1))));
  int64_t saved = position_;
  position_ = 0;
  while (position_ < size_) {
    int64_t n = std::min<int64_t>(kCopyBlock, size_ - position_);
    ReadBuffer(block.data(), n);
    target.WriteBuffer(block.data(), n);
  }
  position_ = saved;
}

// Lists the chain by opening it read-only, so journal recovery deletes nothing. If the chain
// cannot be opened, the path alone is returned when it exists, and an empty list otherwise.
std::vector<std::string> TVSFSHugeFile::PartPaths(const std::string& path) {
  std::vector<std::string> paths;
  try {
    TVSFSHugeFile file(false);
    file.Open(path, kModeContainerReadOnly);
    for (const Part& part : file.parts_) paths.push_back(part.file->Path());
  } catch (const EngineError&) {
    if (platform::File::Exists(path)) paths = {path};
  }
  return paths;
}

// Moves every part into `newPath`'s folder. A part name that starts with the old base name,
// ignoring case, gets the new base name instead: with old "a.vs" and new "b.vs", part "A.VS2"
// becomes "b.vs2". Other names stay as they are. Returns false at the first step that fails.
bool TVSFSHugeFile::RenameContainer(const std::string& oldPath, const std::string& newPath) {
  std::vector<std::string> parts = PartPaths(oldPath);
  if (parts.empty()) return false;
  std::string oldBase = NameOf(oldPath);
  std::string newBase = NameOf(newPath);
  std::vector<std::string> renamed;
  for (const std::string& part : parts) {
    std::string name = NameOf(part);
    if (name.size() >= oldBase.size() && EqualNoCase(name.substr(0, oldBase.size()), oldBase))
      name = newBase + name.substr(oldBase.size());
    std::string target = FolderOf(newPath) + name;
    if (!platform::File::Rename(part, target)) return false;
    renamed.push_back(target);
  }
  // A journal that still has bytes to give back goes with its container.
  if (platform::File::Exists(TVSFSJournal::PathFor(oldPath)) &&
      !platform::File::Rename(TVSFSJournal::PathFor(oldPath), TVSFSJournal::PathFor(newPath)))
    return false;
  // Rewrite each header's next-part name.
  for (size_t i = 0; i + 1 < renamed.size(); ++i) {
    platform::File file;
    if (!file.Open(renamed[i], platform::File::Access::ReadWrite, platform::File::Share::DenyWrite,
                   platform::File::Disposition::OpenExisting))
      return false;
    uint8_t raw[kPartHeaderSize];
    if (file.ReadAt(raw, kPartHeaderSize, 0) != kPartHeaderSize) return false;
    TPartHeader header;
    if (!TPartHeader::Decode(raw, header)) return false;
    header.nextName = NameOf(renamed[i + 1]);
    auto bytes = header.Encode();
    if (file.WriteAt(bytes.data(), kPartHeaderSize, 0) != kPartHeaderSize) return false;
  }
  return true;
}

// Deletes every part even after a failure, and returns false if any part deletion failed. The
// journal's deletion does not affect the result.
bool TVSFSHugeFile::DeleteContainer(const std::string& path) {
  bool ok = true;
  for (const std::string& part : PartPaths(path)) ok = platform::File::Delete(part) && ok;
  if (platform::File::Exists(TVSFSJournal::PathFor(path))) platform::File::Delete(TVSFSJournal::PathFor(path));
  return ok;
}

}  // namespace ombrel::engine

namespace ombrel::engine {

// ---------------------------------------------------------------- batches

bool TVSFSHugeFile::WriteAt(int64_t offset, const uint8_t* data, int64_t count) {
  // Writes straight to the parts, bypassing staging, and leaves `position_` unchanged. Returns
  // true only when every byte was written.
  const int64_t saved = position_;
  position_ = offset;
  const int64_t n = Transfer(const_cast<uint8_t*>(data), count, true);
  position_ = saved;
  return n == count;
}

// Reads straight from the parts, capped at `size_`, and zero-fills the rest so `out` is always
// fully set. For example, with `size_` 100, `ReadAt(90, out, 20)` reads 10 bytes and adds 10
// zeros.
void TVSFSHugeFile::ReadAt(int64_t offset, uint8_t* out, int64_t count) {
  const int64_t saved = position_;
  position_ = offset;
  const int64_t got = std::max<int64_t>(Transfer(out, std::min(count, size_ - offset), false), 0);
  position_ = saved;
  if (got < count) std::memset(out + got, 0, static_cast<size_t>(count - got));
}

// Returns staged block `number`, creating it if needed. A partial block starts as zeros. If it
// lies within the old size, its original is read and kept for the journal, and only the bytes
// below `zeroFrom_` are copied in, so bytes cut by an earlier staged shrink stay zero.
TVSFSHugeFile::Block& TVSFSHugeFile::Touch(int64_t number, bool whole) {
  // Writes mostly go forward: the last block staged, or one past it, needs
  // no search.
  if (!blocks_.empty() && blocks_.rbegin()->first == number) return blocks_.rbegin()->second;
  const bool pastLast = blocks_.empty() || blocks_.rbegin()->first < number;
  // The lower bound also serves as the hint for `emplace_hint`.
  const auto at = pastLast ? blocks_.end() : blocks_.lower_bound(number);
  if (at != blocks_.end() && at->first == number) return at->second;
  // A block about to be written whole needs neither zeros nor, for now, its
  // original.
  Block block;
  block.bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
  const int64_t start = number * kBlock;
  if (whole) {
    // `unread` marks that the original still has to be captured, but only for blocks that start
    // inside the current stream.
    block.unread = start < size_;
  } else {
    std::memset(block.bytes.get(), 0, kBlock);
    if (start < size_) {
      block.original.resize(static_cast<size_t>(kBlock));
      ReadAt(start, block.original.data(), kBlock);
      const int64_t keep = std::clamp<int64_t>(zeroFrom_ - start, 0, kBlock);
      std::copy(block.original.begin(), block.original.begin() + keep, block.bytes.get());
    }
  }
  return blocks_.emplace_hint(at, number, std::move(block))->second;
}

// Hands each staged block that starts below `limit` to the journal, as its original and new bytes
// over `min(kBlock, limit - start)`. The kept original is then freed. Blocks still `unread` are
// grouped into runs of consecutive numbers and read with one `ReadAt` per run.
void TVSFSHugeFile::JournalChanges(TVSFSJournal& journal, int64_t limit) {
  auto record = [&](int64_t number, const uint8_t* original, Block& block) {
    const int64_t start = number * kBlock;
    journal.AddChanges(start, original, block.bytes.get(), static_cast<size_t>(std::min(kBlock, limit - start)));
    std::vector<uint8_t>().swap(block.original);
  };
  // Unread neighbours are read together, into one buffer.
  std::vector<std::pair<int64_t, Block*>> run;
  std::vector<uint8_t> runOriginals;
  auto readRun = [&] {
    if (run.empty()) return;
    const int64_t first = run.front().first;
    runOriginals.resize(run.size() * static_cast<size_t>(kBlock));
    ReadAt(first * kBlock, runOriginals.data(), std::min<int64_t>(int64_t(runOriginals.size()), size_ - first * kBlock));
    for (auto& [number, block] : run) record(number, runOriginals.data() + (number - first) * kBlock, *block);
    run.clear();
  };
  for (auto& [number, block] : blocks_) {
    if (number * kBlock >= limit) break;
    if (!block.unread) {
      readRun();
      record(number, block.original.data(), block);
      continue;
    }
    // A run ends at a gap in the block numbers or after 512 blocks, which bounds the size of the
    // buffer.
    if (!run.empty() && (number != run.back().first + 1 || run.size() >= 512)) readRun();
    block.unread = false;
    run.push_back({number, &block});
  }
  readRun();
}

// Splits the range at block boundaries. A block counts as whole when its full extent lies inside
// the cover. For example, offset `kBlock-10` and count `kBlock+20` give 10 bytes in block 0
// (partial), a whole block 1, and 10 bytes in block 2.
void TVSFSHugeFile::Stage(int64_t offset, const uint8_t* data, int64_t count, int64_t coverStart, int64_t coverEnd) {
  const int64_t end = offset + count;
  for (int64_t at = offset; at < end;) {
    const int64_t inBlock = at % kBlock;
    const int64_t piece = std::min(kBlock - inBlock, end - at);
    const int64_t blockStart = at - inBlock;
    Block& block = Touch(at / kBlock, blockStart >= coverStart && blockStart + kBlock <= coverEnd);
    std::memcpy(block.bytes.get() + inBlock, data + (at - offset), static_cast<size_t>(piece));
    at += piece;
  }
  stagedSize_ = std::max(stagedSize_, end);
}

// A shrink lowers `zeroFrom_` to the cut, drops blocks lying wholly past it and zeroes the tail of
// the block that holds it. For example, size `kBlock+5` erases blocks from 2 up and zeroes block 1
// from byte 5. Growth only moves `stagedSize_`, so the new range reads as zeros.
void TVSFSHugeFile::StagedResize(int64_t size) {
  if (size < stagedSize_) {
    zeroFrom_ = std::min(zeroFrom_, size);
    blocks_.erase(blocks_.lower_bound((size + kBlock - 1) / kBlock), blocks_.end());
    auto cut = blocks_.find(size / kBlock);
    if (size % kBlock != 0 && cut != blocks_.end())
      std::fill(cut->second.bytes.get() + size % kBlock, cut->second.bytes.get() + kBlock, 0);
  }
  stagedSize_ = size;
}

// Builds the staged view within `stagedSize_`. Disk bytes are used below `min(size_, zeroFrom_)`
// and zeros above it, with the staged blocks copied over both.
int64_t TVSFSHugeFile::StagedRead(int64_t offset, uint8_t* out, int64_t count) {
  if (offset < 0 || count <= 0 || offset >= stagedSize_) return 0;
  count = std::min(count, stagedSize_ - offset);
  const int64_t fromDisk = std::min(size_, zeroFrom_) - offset;
  if (fromDisk > 0) {
    ReadAt(offset, out, std::min(count, fromDisk));
    if (fromDisk < count) std::memset(out + fromDisk, 0, static_cast<size_t>(count - fromDisk));
  } else {
    std::memset(out, 0, static_cast<size_t>(count));
  }
  for (auto it = blocks_.lower_bound(offset / kBlock); it != blocks_.end() && it->first * kBlock < offset + count;
       ++it) {
    const int64_t start = it->first * kBlock;
    const int64_t from = std::max(start, offset);
    const int64_t to = std::min(start + kBlock, offset + count);
    std::memcpy(out + (from - offset), it->second.bytes.get() + (from - start), static_cast<size_t>(to - from));
  }
  return count;
}

// Batches nest, and only the outermost one starts staging. A pending restore is written to disk
// first; if that fails, the error is thrown and the file stays in restore mode. The staged view
// starts out equal to the disk.
void TVSFSHugeFile::BeginBatch() {
  if (depth_ == 0) {
    if (staging_ == Staging::kRestore) {
      if (!Restore(pending_)) FailBatch(kWriteError);
      DropStaging();
      ClearJournal();
    }
    staging_ = Staging::kBatch;
    blocks_.clear();
    stagedSize_ = size_;
    zeroFrom_ = size_;
    durable_ = false;
  }
  ++depth_;
}

// Only the outermost commit writes anything. An unmatched call is ignored.
void TVSFSHugeFile::CommitBatch() {
  if (depth_ == 0 || --depth_ > 0) return;
  Commit();
}

// Nothing reaches the disk before `Commit`, so dropping the staged blocks undoes the whole batch.
void TVSFSHugeFile::AbortBatch() {
  if (depth_ == 0 || --depth_ > 0) return;
  DropStaging();
}

void TVSFSHugeFile::DropStaging() {
  staging_ = Staging::kNone;
  blocks_.clear();
  pending_ = TVSFSJournal{};
  stagedSize_ = 0;
  zeroFrom_ = 0;
}

void TVSFSHugeFile::FailBatch(const std::string& message) { throw EngineWriteError(message, failure_); }

// Order matters. Originals are journaled and the journal written, the parts grown, the blocks
// other than 0 written in runs, block 0 written, and the parts synced if durable. The journal is
// then cleared, and the parts shrunk last. A failure restores the original bytes, or enters
// restore mode, and throws.
void TVSFSHugeFile::Commit() {
  const int64_t finalSize = stagedSize_;
  // Disk bytes that a cut dropped and the batch then grew over again become
  // zeros: they are written like any staged block.
  for (int64_t n = zeroFrom_ / kBlock; n * kBlock < std::min(finalSize, size_); ++n) Touch(n);
  TVSFSJournal journal;
  journal.oldSize = size_;
  // Only bytes inside both the old and the new size need originals. Bytes past the old end did not
  // exist, and a shrink happens only after the journal is cleared.
  JournalChanges(journal, std::min(size_, finalSize));
  // With no ranges, for example after a pure append, no journal is written. A failure is still
  // undone by resizing back to `oldSize`.
  if (!journal.ranges.empty() && !WriteJournal(journal)) {
    DropStaging();
    FailBatch(kWriteError);
  }
  bool ok = true;
  const char* message = kWriteError;
  try {
    // The parts must exist before blocks past the old end can be written to them.
    if (finalSize > size_) ok = SetPartsSize(finalSize);
    // Blocks in order, runs of neighbours in one write; the container
    // header's block goes last, so that the disk keeps the old header until
    // every page it counts is there.
    std::vector<platform::File::Span> spans;
    int64_t runFirst = -1, runNext = -1;
    auto writeRun = [&] {
      if (!ok || spans.empty()) return;
      const int64_t saved = position_;
      position_ = runFirst * kBlock;
      int64_t want = 0;
      for (const auto& span : spans) want += int64_t(span.size);
      ok = TransferSpans(spans.data(), static_cast<int>(spans.size()), true) == want;
      position_ = saved;
      spans.clear();
    };
    for (auto& [number, block] : blocks_) {
      if (number == 0) continue;
      const int64_t length = std::min(kBlock, finalSize - number * kBlock);
      // Blocks are ordered by number, so the first one starting at or past `finalSize` ends the
      // loop.
      if (length <= 0) break;
      // A new run starts at a gap in the block numbers, or after 512 spans.
      if (number != runNext || spans.size() >= 512) {
        writeRun();
        runFirst = number;
      }
      spans.push_back({block.bytes.get(), static_cast<size_t>(length)});
      runNext = number + 1;
    }
    writeRun();
    auto header = blocks_.find(0);
    if (ok && header != blocks_.end() && finalSize > 0)
      ok = WriteAt(0, header->second.bytes.get(), std::min(kBlock, finalSize));
    if (ok && durable_ && !SyncParts()) {
      ok = false;
      message = kFlushError;
    }
  } catch (const EngineError&) {
    ok = false;  // a part file that could not be made
  }
  DropStaging();
  // If the in-place restore succeeds, the journal is cleared. Otherwise the journal stays on disk,
  // and its bytes serve reads through restore mode until a later batch or a reopen. Either way the
  // write error is thrown.
  if (!ok) {
    bool restored = false;
    try {
      restored = Restore(journal);
    } catch (const EngineError&) {
    }
    if (restored) ClearJournal();
    else EnterRestore(std::move(journal));
    FailBatch(message);
  }
  if (!journal.ranges.empty()) ClearJournal();
  if (finalSize < size_) SetPartsSize(finalSize);  // a longer stream than needed does no harm
}

// The journal file stays open, and keeps its blocks, from the first commit
// to the close: a later batch that needs no more journal than an earlier one
// finds its space taken already, even on a full disk.
bool TVSFSHugeFile::WriteJournal(const TVSFSJournal& journal) {
  using platform::File;
  if (!journal_.IsOpen() && !journal_.Open(TVSFSJournal::PathFor(path_), File::Access::ReadWrite,
                                           File::Share::DenyWrite, File::Disposition::CreateAlways)) {
    failure_ = WriteFailure::kUnknown;
    return false;
  }
  // One buffer, one write: a journal of scattered changes has thousands of
  // entries, which as spans would take a system call per thousand.
  const std::vector<uint8_t> bytes = journal.Encode();
  const auto length = static_cast<int64_t>(bytes.size());
  if (journal_.WriteAt(bytes.data(), length, 0) != length || (durable_ && !journal_.Sync())) {
    failure_ = WriteFailureOf(journal_.LastError());
    return false;
  }
  return true;
}

// An open journal gets its first 8 bytes zeroed, keeping the file and its space. If that write
// fails, or the journal is not open, the file is closed and deleted.
void TVSFSHugeFile::ClearJournal() {
  static const uint8_t kZeros[8] = {};
  if (journal_.IsOpen()) {
    if (journal_.WriteAt(kZeros, 8, 0) == 8) return;
    journal_.Close();
  }
  const std::string path = TVSFSJournal::PathFor(path_);
  if (platform::File::Exists(path)) platform::File::Delete(path);
}

// Writes back every range even after one fails, returns the size to `oldSize` and syncs. Returns
// true only if all of these succeed.
bool TVSFSHugeFile::Restore(const TVSFSJournal& journal) {
  bool ok = true;
  for (const TVSFSJournal::Range& range : journal.ranges)
    ok = WriteAt(range.offset, range.bytes.data(), int64_t(range.bytes.size())) && ok;
  if (size_ != journal.oldSize) ok = SetPartsSize(journal.oldSize) && ok;
  return ok && SyncParts();
}

// Sets up a read-only view of the pre-batch stream: `stagedSize_` is the old size, and each block
// touched by a range holds the disk bytes overlaid with the journal's originals. While in this
// mode, `Write` returns 0 and `SetSize` returns false.
void TVSFSHugeFile::EnterRestore(TVSFSJournal journal) {
  DropStaging();
  staging_ = Staging::kRestore;
  stagedSize_ = journal.oldSize;
  zeroFrom_ = journal.oldSize;
  // Reads see the disk with the journal's bytes over it: outside them the
  // batch changed nothing, so whatever part of it reached the disk, the
  // stream reads as before it.
  for (const TVSFSJournal::Range& range : journal.ranges) {
    const int64_t end = range.offset + int64_t(range.bytes.size());
    for (int64_t number = range.offset / kBlock; number * kBlock < end; ++number) {
      const int64_t start = number * kBlock;
      Block& block = blocks_[number];
      // A block covered by several ranges is read from disk only once, and later ranges are copied
      // over it.
      if (!block.bytes) {
        block.bytes = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
        ReadAt(start, block.bytes.get(), kBlock);
      }
      const int64_t from = std::max(start, range.offset);
      const int64_t to = std::min(start + kBlock, end);
      std::memcpy(block.bytes.get() + (from - start), range.bytes.data() + (from - range.offset),
                  static_cast<size_t>(to - from));
    }
  }
  pending_ = std::move(journal);
}

}  // namespace ombrel::engine
