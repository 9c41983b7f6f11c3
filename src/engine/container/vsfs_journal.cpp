#include "engine/container/vsfs_journal.h"

#include <cstring>

#include "engine/crypto/checksum.h"

namespace ombrel::engine {
namespace {

constexpr char kSignature[] = "QVSFSJNL";
constexpr size_t kEntryBytes = 8 + TVSFSJournal::kBlockSize;

template <typename T>
void Put(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);  // little-endian machines only, as the rest of the engine
}

template <typename T>
T Get(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

std::vector<platform::File::Span> TVSFSJournal::Spans(std::vector<uint8_t>& scratch) const {
  scratch.assign(static_cast<size_t>(kHeaderBytes) + 8 * blocks.size(), 0);
  uint8_t* header = scratch.data();
  std::memcpy(header, kSignature, 8);
  Put<int64_t>(header + 8, oldSize);
  Put<int32_t>(header + 16, static_cast<int32_t>(kBlockSize));
  Put<int32_t>(header + 20, static_cast<int32_t>(blocks.size()));
  std::vector<platform::File::Span> spans{{header, static_cast<size_t>(kHeaderBytes)}};
  uint32_t crc = crypto::Crc32(header, 24);
  uint8_t* offset = header + kHeaderBytes;
  for (const auto& [number, bytes] : blocks) {
    Put<int64_t>(offset, number * kBlockSize);
    crc = crypto::Crc32(offset, 8, crc);
    crc = crypto::Crc32(bytes.data(), static_cast<size_t>(kBlockSize), crc);
    spans.push_back({offset, 8});
    spans.push_back({const_cast<uint8_t*>(bytes.data()), static_cast<size_t>(kBlockSize)});
    offset += 8;
  }
  Put<uint32_t>(header + 24, crc);
  return spans;
}

std::vector<uint8_t> TVSFSJournal::Encode() const {
  std::vector<uint8_t> scratch;
  std::vector<uint8_t> out;
  for (const platform::File::Span& span : Spans(scratch)) {
    const auto* bytes = static_cast<const uint8_t*>(span.data);
    out.insert(out.end(), bytes, bytes + span.size);
  }
  return out;
}

std::optional<TVSFSJournal> TVSFSJournal::Decode(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < static_cast<size_t>(kHeaderBytes) || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return std::nullopt;
  TVSFSJournal journal;
  journal.oldSize = Get<int64_t>(&bytes[8]);
  const int32_t blockSize = Get<int32_t>(&bytes[16]);
  const int32_t count = Get<int32_t>(&bytes[20]);
  if (journal.oldSize < 0 || blockSize != kBlockSize || count < 0) return std::nullopt;
  const size_t length = static_cast<size_t>(kHeaderBytes) + static_cast<size_t>(count) * kEntryBytes;
  if (bytes.size() < length) return std::nullopt;
  uint32_t crc = crypto::Crc32(bytes.data(), 24);
  crc = crypto::Crc32(bytes.data() + kHeaderBytes, length - static_cast<size_t>(kHeaderBytes), crc);
  if (crc != Get<uint32_t>(&bytes[24])) return std::nullopt;
  for (size_t at = static_cast<size_t>(kHeaderBytes); at < length; at += kEntryBytes) {
    const int64_t offset = Get<int64_t>(&bytes[at]);
    if (offset < 0 || offset % kBlockSize != 0 || offset >= journal.oldSize) return std::nullopt;
    journal.blocks[offset / kBlockSize].assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                               bytes.begin() + static_cast<std::ptrdiff_t>(at + kEntryBytes));
  }
  return journal;
}

}  // namespace ombrel::engine
