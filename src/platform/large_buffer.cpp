/*
 * Allocates an uncleared block that owns its memory and frees it with std::free. A request of 2
 * MiB or more is rounded up to whole 2 MiB units, aligned on 2 MiB, and advised for huge pages.
 * Moving hands the pointer over and leaves the source empty.
 */
#include "platform/large_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>
#include <utility>

namespace ombrel::platform {

namespace {
constexpr size_t kHugePage = size_t{2} << 20;
}  // namespace

// size_ keeps the requested size, not the rounded one: 3 MiB asks for 4 MiB from the system, yet
// size() reports 3 MiB.
LargeBuffer::LargeBuffer(size_t bytes) : size_(bytes) {
  // A zero-byte buffer allocates nothing, and data() stays null.
  if (bytes == 0) return;
  void* memory = nullptr;
  // For 3,145,728 bytes: (3,145,728 + 2,097,151) / 2,097,152 = 2 units, so 4,194,304 bytes are
  // allocated.
  if (bytes >= kHugePage) bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  if (posix_memalign(&memory, bytes >= kHugePage ? kHugePage : alignof(std::max_align_t), bytes) != 0)
    throw std::bad_alloc();
  // Only advice: where the system has no huge pages the block works as any.
  if (bytes >= kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);
  data_ = static_cast<char*>(memory);
}

LargeBuffer::~LargeBuffer() { std::free(data_); }

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept {
  if (this != &other) {
    // Frees this buffer's own block before taking the other's, so nothing leaks. The self check
    // keeps a self-move from freeing the block it would keep.
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

}  // namespace ombrel::platform
