// Decodes arbitrary bytes as a BLOB value of compression level 2 or 3. The
// decoder may refuse them; it may not crash, read or write out of bounds,
// produce more than it was asked for, or take more memory than the header
// word allows. One decoder per level serves every input, as one serves
// every value it is given.
//
// Input: one flag byte (bit 0: level 3 rather than 2; bit 1: the rest is the
// code of one chunk, framed here with its length and the level's header
// word, so that the model is reached at once), a little-endian uint16
// whose low 12 bits are the expected size, then the value or the chunk's
// code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/compress/ppmd_decoder.h"

using namespace ombrel::engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static TPpmdDecoder level2(kPpmdDefaultParams);
  static TPpmdDecoder level3(kPpmdMaxParams);
  const bool max = (data[0] & 1) != 0;
  const TPpmdParams& params = max ? kPpmdMaxParams : kPpmdDefaultParams;
  const size_t expected = (static_cast<size_t>(data[1]) | static_cast<size_t>(data[2]) << 8) & 0x0FFF;
  std::vector<char> value;
  if ((data[0] & 2) != 0) {
    const auto length = static_cast<uint32_t>(size - 3 + 4);
    const uint32_t word = PpmdHeaderWord(params);
    value.resize(8);
    std::memcpy(value.data(), &length, 4);
    std::memcpy(value.data() + 4, &word, 4);
  }
  value.insert(value.end(), data + 3, data + size);
  std::vector<char> out;
  const bool ok = (max ? level3 : level2).Decode(value.data(), value.size(), expected, out);
  if (out.size() > expected || (ok && out.size() != expected)) std::abort();
  return 0;
}
