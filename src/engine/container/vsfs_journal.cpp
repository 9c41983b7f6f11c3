#include "engine/container/vsfs_journal.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/crypto/checksum.h"

namespace ombrel::engine {
namespace {

constexpr char kSignature[] = "QVSFSJNL";
// Unchanged bytes between two changes shorter than an entry header are
// kept in one entry with them.
constexpr size_t kJoinGap = 16;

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

// Both scans go eight bytes at a time; in a word of differences (a XOR b,
// little-endian), the lowest nonzero byte is the first changed byte and the
// highest the last.

// The first byte at or after `from` where a and b differ, or length.
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t from, size_t length) {
  size_t at = from;
  for (; at + 8 <= length; at += 8) {
    const uint64_t diff = Get<uint64_t>(a + at) ^ Get<uint64_t>(b + at);
    if (diff != 0) return at + static_cast<size_t>(std::countr_zero(diff)) / 8;
  }
  while (at < length && a[at] == b[at]) ++at;
  return at;
}

// The end of the entry that starts at the changed byte `at`: past its last
// changed byte, the entry going on across gaps of kJoinGap unchanged bytes or
// fewer.
size_t ChangeEnd(const uint8_t* a, const uint8_t* b, size_t at, size_t length) {
  size_t last = at;  // the last changed byte so far
  size_t same = 0;   // unchanged bytes after it
  size_t pos = at + 1;
  for (; pos + 8 <= length; pos += 8) {
    const uint64_t diff = Get<uint64_t>(a + pos) ^ Get<uint64_t>(b + pos);
    if (diff == 0) {
      same += 8;
      if (same > kJoinGap) return last + 1;
      continue;
    }
    if (same + static_cast<size_t>(std::countr_zero(diff)) / 8 > kJoinGap) return last + 1;
    const size_t high = 7 - static_cast<size_t>(std::countl_zero(diff)) / 8;
    last = pos + high;
    same = 7 - high;
  }
  for (; pos < length && same <= kJoinGap; ++pos) {
    if (a[pos] != b[pos]) {
      last = pos;
      same = 0;
    } else {
      ++same;
    }
  }
  return last + 1;
}

}  // namespace

void TVSFSJournal::AddChanges(int64_t offset, const uint8_t* before, const uint8_t* after, size_t length) {
  size_t at = FirstDifference(before, after, 0, length);
  while (at < length) {
    const size_t end = ChangeEnd(before, after, at, length);
    ranges.push_back({offset + static_cast<int64_t>(at), std::vector<uint8_t>(before + at, before + end)});
    const size_t seen = std::min(end - at, kWitnessBytes - witness.size());
    witness.insert(witness.end(), after + at, after + at + seen);
    at = FirstDifference(before, after, end, length);
  }
}

// The checksum covers the bytes in the order they are laid out, less the
// checksum's own 8 bytes: it is taken over the finished buffer in two runs.
std::vector<uint8_t> TVSFSJournal::Encode() const {
  size_t length = static_cast<size_t>(kHeaderBytes) + witness.size();
  for (const Range& range : ranges) length += static_cast<size_t>(kEntryHeaderBytes) + range.bytes.size();
  std::vector<uint8_t> out(length, 0);
  uint8_t* at = out.data();
  std::memcpy(at, kSignature, 8);
  Put<int64_t>(at + 8, oldSize);
  Put<int32_t>(at + 16, static_cast<int32_t>(ranges.size()));
  Put<int32_t>(at + 20, static_cast<int32_t>(witness.size()));
  at += kHeaderBytes;
  for (const Range& range : ranges) {
    Put<int64_t>(at, range.offset);
    Put<int32_t>(at + 8, static_cast<int32_t>(range.bytes.size()));
    std::copy(range.bytes.begin(), range.bytes.end(), at + kEntryHeaderBytes);
    at += kEntryHeaderBytes + static_cast<int64_t>(range.bytes.size());
  }
  std::copy(witness.begin(), witness.end(), at);
  uint32_t crc = crypto::Crc32(out.data(), 24);
  crc = crypto::Crc32(out.data() + kHeaderBytes, length - static_cast<size_t>(kHeaderBytes), crc);
  Put<uint32_t>(out.data() + 24, crc);
  return out;
}

std::optional<TVSFSJournal> TVSFSJournal::Decode(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < static_cast<size_t>(kHeaderBytes) || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return std::nullopt;
  TVSFSJournal journal;
  journal.oldSize = Get<int64_t>(&bytes[8]);
  const int32_t count = Get<int32_t>(&bytes[16]);
  const int32_t witness = Get<int32_t>(&bytes[20]);
  if (journal.oldSize < 0 || count < 0 || witness < 0 || witness > int32_t(kWitnessBytes)) return std::nullopt;
  uint32_t crc = crypto::Crc32(bytes.data(), 24);
  size_t at = static_cast<size_t>(kHeaderBytes);
  int64_t end = 0;  // of the previous entry
  for (int32_t i = 0; i < count; ++i) {
    if (bytes.size() - at < static_cast<size_t>(kEntryHeaderBytes)) return std::nullopt;
    const int64_t offset = Get<int64_t>(&bytes[at]);
    const int32_t length = Get<int32_t>(&bytes[at + 8]);
    if (offset < end || length <= 0 || length > journal.oldSize - offset ||
        bytes.size() - at - static_cast<size_t>(kEntryHeaderBytes) < static_cast<size_t>(length))
      return std::nullopt;
    crc = crypto::Crc32(&bytes[at], static_cast<size_t>(kEntryHeaderBytes) + static_cast<size_t>(length), crc);
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at) + kEntryHeaderBytes;
    journal.ranges.push_back({offset, std::vector<uint8_t>(first, first + length)});
    at += static_cast<size_t>(kEntryHeaderBytes) + static_cast<size_t>(length);
    end = offset + length;
  }
  if (bytes.size() - at < static_cast<size_t>(witness)) return std::nullopt;
  journal.witness.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at) + witness);
  crc = crypto::Crc32(journal.witness.data(), journal.witness.size(), crc);
  if (crc != Get<uint32_t>(&bytes[24])) return std::nullopt;
  return journal;
}

bool TVSFSJournal::Belongs(int64_t size, const std::function<void(int64_t, uint8_t*, int64_t)>& read) const {
  if (size < oldSize) return false;
  size_t checked = 0;
  std::vector<uint8_t> disk;
  for (const Range& range : ranges) {
    if (checked == witness.size()) break;
    const size_t length = std::min(range.bytes.size(), witness.size() - checked);
    disk.assign(length, 0);
    read(range.offset, disk.data(), int64_t(length));
    for (size_t i = 0; i < length; ++i)
      if (disk[i] != range.bytes[i] && disk[i] != witness[checked + i]) return false;
    checked += length;
  }
  return true;
}

}  // namespace ombrel::engine
