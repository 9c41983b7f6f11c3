// Chunked PPMd stream of a BLOB value: the input is cut into chunks of the
// level's chunk size, each coded by a model started afresh.
//
// Value (all numbers little-endian):
//   OFFSET  SIZE  CONTENT
//   0       4     int32 L: byte length of the first chunk
//   4       L     the chunk
//   4 + L   ...   the next chunks the same way, up to the end of the value
//
// Chunk:
//   0       4     header word (order - 1) + 16 * (memory in MiB - 1) + 0x6000
//   4       L - 4 range code of the chunk's bytes followed by the end mark
//                 (an escape from the model's root)
#include "engine/compress/ppmd_codec.h"

#include <algorithm>
#include <cstring>

#include "engine/compress/ppmd_decoder.h"
#include "engine/compress/ppmd_model.h"
#include "engine/compress/range_encoder.h"

namespace ombrel::engine {

namespace {

constexpr uint32_t kVariantG = 0x6000;

void PutLe32(std::vector<char>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

size_t PpmdMemoryBytes(const TPpmdParams& params) {
  return static_cast<size_t>(params.memoryMb) << 20;
}

uint32_t PpmdHeaderWord(const TPpmdParams& params) {
  return static_cast<uint32_t>(params.order - 1) + 16u * static_cast<uint32_t>(params.memoryMb - 1) +
         kVariantG;
}

std::vector<char> PpmdCompress(const char* data, size_t size, const TPpmdParams& params) {
  std::vector<char> out;
  if (size == 0) return out;
  out.reserve(size / 3 + 64);
  TPpmdModel model(params.order, PpmdMemoryBytes(params), params.chunkSize);
  const auto* bytes = reinterpret_cast<const uint8_t*>(data);
  for (size_t start = 0; start < size; start += params.chunkSize) {
    const size_t end = std::min(size, start + params.chunkSize);
    const size_t lengthAt = out.size();
    out.resize(lengthAt + 8);
    PutLe32(out, lengthAt + 4, PpmdHeaderWord(params));
    if (start > 0) model.Start();
    TRangeEncoder encoder(out);
    for (size_t i = start; i < end; ++i) {
      int symbol = bytes[i];
      model.Code(encoder, symbol);
    }
    int endMark = TPpmdModel::kEndMark;
    model.Code(encoder, endMark);
    encoder.Finish();
    PutLe32(out, lengthAt, static_cast<uint32_t>(out.size() - lengthAt - 4));
  }
  return out;
}

bool PpmdDecompress(const char* data, size_t size, size_t expectedSize, const TPpmdParams& params,
                    std::vector<char>& out) {
  return TPpmdDecoder(params).Decode(data, size, expectedSize, out);
}

}  // namespace ombrel::engine
