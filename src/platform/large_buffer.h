#pragma once

#include <cstddef>

namespace ombrel::platform {

// A block of memory for large working sets read at random (a table's record
// cache): blocks of 2 MiB and more are aligned on 2 MiB and the system is
// asked to back them with huge pages where it can, which spares most of the
// page faults of filling them and the address-translation misses of reading
// them out of order. The bytes are not cleared. Movable, not copyable.
class LargeBuffer {
 public:
  LargeBuffer() = default;
  // Raises std::bad_alloc when the memory cannot be had.
  explicit LargeBuffer(size_t bytes);
  ~LargeBuffer();
  LargeBuffer(LargeBuffer&& other) noexcept;
  LargeBuffer& operator=(LargeBuffer&& other) noexcept;
  LargeBuffer(const LargeBuffer&) = delete;
  LargeBuffer& operator=(const LargeBuffer&) = delete;

  char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace ombrel::platform
