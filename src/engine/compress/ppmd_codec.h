#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel::engine {

// How a BLOB value is cut and modelled by the PPMd coder (variant G).
struct TPpmdParams {
  int order;           // longest context, 1..16
  int memoryMb;        // model memory in MiB, 1..256
  uint32_t chunkSize;  // bytes of input coded by one fresh model
};

inline constexpr TPpmdParams kPpmdDefaultParams{5, 20, 819200};  // level clDefault
inline constexpr TPpmdParams kPpmdMaxParams{16, 50, 1638400};    // level clMax

// The model memory the parameters allow, in bytes.
size_t PpmdMemoryBytes(const TPpmdParams& params);

// The word that opens every chunk: (order - 1) + 16 * (memory - 1) + 0x6000.
uint32_t PpmdHeaderWord(const TPpmdParams& params);

// Compresses size bytes as a sequence of chunks; nothing for no bytes.
// Throws std::bad_alloc when the model memory cannot be had.
std::vector<char> PpmdCompress(const char* data, size_t size, const TPpmdParams& params);

// Decompresses what PpmdCompress made with the same parameters into out:
// TPpmdDecoder(params).Decode(...).
bool PpmdDecompress(const char* data, size_t size, size_t expectedSize, const TPpmdParams& params,
                    std::vector<char>& out);

}  // namespace ombrel::engine
