#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::engine {
class TVSingleFileSystem;
}

namespace ombrel::engine::test {

// The whole of a file inside an open container (opened with password), or
// "<not opened>" when it cannot be opened.
std::string ReadWholeFile(TVSingleFileSystem& fs, const std::string& name, const std::string& password = {});

// Direct byte access to a one-part container file, for checks against the
// bytes on disk.
class RawContainer {
 public:
  explicit RawContainer(std::string path);

  size_t Size() const { return bytes_.size(); }
  const uint8_t* At(size_t offset) const { return &bytes_.at(offset); }
  // Logical offset -> file byte.
  const uint8_t* Logical(int64_t offset) const { return At(static_cast<size_t>(280 + offset)); }
  int32_t HeaderI32(int offset) const;
  const uint8_t* Page(int32_t pageNo) const { return Logical(int64_t(pageNo) * pageSize_); }
  int PageType(int32_t pageNo) const { return Page(pageNo)[8]; }
  int32_t PageNext(int32_t pageNo) const;
  const uint8_t* PageData(int32_t pageNo) const { return Page(pageNo) + 32; }
  // Directory entry index (reads the chain from the header).
  const uint8_t* Entry(int index) const;
  int32_t EntryFirstMap(int index) const;
  int64_t EntrySize(int index) const;
  bool BitSet(int32_t pageNo, int bit) const;

  // Changes one byte of the file on disk.
  static void Poke(const std::string& path, int64_t offset, uint8_t xorMask);
  static std::vector<uint8_t> Load(const std::string& path);

 private:
  std::vector<uint8_t> bytes_;
  int pageSize_;
};

}  // namespace ombrel::engine::test
