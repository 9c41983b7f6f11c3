/*
 * Reads container bytes straight from disk for tests. Load reads the whole file, and the
 * constructor takes the page size from header value 16. The accessors add 280 to map a logical
 * offset to a file byte, place page pageNo at pageNo times the page size, and skip 32 bytes to
 * reach page data.
 */
#include "raw_container.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/container/single_file_system.h"
#include "engine/container/vsfs_format.h"

namespace ombrel::engine::test {

std::string ReadWholeFile(TVSingleFileSystem& fs, const std::string& name, const std::string& password) {
  int h = fs.FileOpen(name, kModeRead, password);
  // Only a negative handle counts as failure; the buffer is then cut to the count FileRead
  // returned.
  if (h < 0) return "<not opened>";
  std::string bytes(static_cast<size_t>(fs.FileGetSize(h)), '\0');
  bytes.resize(size_t(fs.FileRead(h, bytes.data(), int64_t(bytes.size()))));
  fs.FileClose(h);
  return bytes;
}

std::vector<uint8_t> RawContainer::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RawContainer::RawContainer(std::string path) : bytes_(Load(path)) { pageSize_ = HeaderI32(16); }

int32_t RawContainer::HeaderI32(int offset) const { return GetI32(Logical(offset)); }

int32_t RawContainer::PageNext(int32_t pageNo) const { return GetI32(Page(pageNo)); }

const uint8_t* RawContainer::Entry(int index) const {
  // With 4096-byte pages, (4096 - 32) / 512 gives 7 entries per page. Entry 10 is then slot 3 of
  // the second directory page, 1536 bytes into its data.
  const int perPage = (pageSize_ - 32) / 512;
  int32_t page = HeaderI32(40);
  for (int j = 0; j < index / perPage; ++j) page = PageNext(page);
  return PageData(page) + (index % perPage) * 512;
}

int32_t RawContainer::EntryFirstMap(int index) const { return GetI32(Entry(index)); }

int64_t RawContainer::EntrySize(int index) const { return GetI64(Entry(index) + 4); }

// Bits count from the low bit of each byte: bit 10 is bit 2 of byte 1.
bool RawContainer::BitSet(int32_t pageNo, int bit) const { return (PageData(pageNo)[bit / 8] >> (bit % 8)) & 1; }

void RawContainer::Poke(const std::string& path, int64_t offset, uint8_t xorMask) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekg(offset);
  char c = 0;
  file.read(&c, 1);
  // The read comes first, so an offset past the end throws before anything is written.
  if (!file) throw std::runtime_error("Poke beyond the end");
  c = static_cast<char>(c ^ xorMask);
  file.seekp(offset);
  file.write(&c, 1);
}

}  // namespace ombrel::engine::test
