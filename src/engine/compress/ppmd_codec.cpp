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
#include <memory>
#include <new>

#include "engine/compress/ppmd_model.h"
#include "engine/compress/range_decoder.h"
#include "engine/compress/range_encoder.h"

namespace ombrel::engine {

namespace {

constexpr uint32_t kVariantG = 0x6000;
constexpr size_t kMinCodeBytes = 4;  // what the range coder's end writes at least

void PutLe32(std::vector<char>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

uint32_t GetLe32(const char* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

size_t MemoryBytes(const TPpmdParams& params) { return static_cast<size_t>(params.memoryMb) << 20; }

}  // namespace

uint32_t PpmdHeaderWord(const TPpmdParams& params) {
  return static_cast<uint32_t>(params.order - 1) + 16u * static_cast<uint32_t>(params.memoryMb - 1) + kVariantG;
}

std::vector<char> PpmdCompress(const char* data, size_t size, const TPpmdParams& params) {
  std::vector<char> out;
  if (size == 0) return out;
  out.reserve(size / 3 + 64);
  TPpmdModel model(params.order, MemoryBytes(params), params.chunkSize);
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
    int end_mark = TPpmdModel::kEndMark;
    model.Code(encoder, end_mark);
    encoder.Finish();
    PutLe32(out, lengthAt, static_cast<uint32_t>(out.size() - lengthAt - 4));
  }
  return out;
}

bool PpmdDecompress(const char* data, size_t size, size_t expectedSize, const TPpmdParams& params,
                    std::vector<char>& out) {
  out.clear();
  if (size == 0) return expectedSize == 0;
  const uint32_t word = PpmdHeaderWord(params);
  // Every chunk takes at least 12 bytes and gives at most chunkSize.
  out.reserve(std::min(expectedSize, size / (8 + kMinCodeBytes) * params.chunkSize));
  std::unique_ptr<TPpmdModel> model;
  size_t at = 0;
  try {
    while (at < size) {
      if (size - at < 8) return false;
      const uint32_t length = GetLe32(data + at);
      if (length < 4 + kMinCodeBytes || length > size - at - 4) return false;
      if (GetLe32(data + at + 4) != word) return false;
      if (model == nullptr) {
        model = std::make_unique<TPpmdModel>(params.order, MemoryBytes(params), params.chunkSize);
      } else {
        model->Start();
      }
      TRangeDecoder decoder(reinterpret_cast<const uint8_t*>(data + at + 8), length - 4);
      const size_t chunkEnd = std::min(expectedSize, out.size() + params.chunkSize);
      int symbol = 0;
      while (model->Code(decoder, symbol)) {
        if (decoder.Overrun() || out.size() >= chunkEnd) return false;
        out.push_back(static_cast<char>(symbol));
      }
      if (!decoder.AtEnd()) return false;
      at += 4 + length;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return out.size() == expectedSize;
}

}  // namespace ombrel::engine
