/*
 * Decodes a chunked PPMd value. Decode walks the chunks, checks each one's length and header word
 * against the parameters, and passes its code to DecodeChunk with a cap on how large out may grow.
 * DecodeChunk builds the model on first use and restarts it for every later chunk. It then reads
 * symbols until the end mark and fails on overrun, excess output or unused code bytes.
 */
#include "engine/compress/ppmd_decoder.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/compress/ppmd_model.h"
#include "engine/compress/range_decoder.h"

namespace ombrel::engine {

namespace {

constexpr size_t kMinCodeBytes = 4;  // the range coder's end writes at least these

uint32_t GetLe32(const char* p) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

}  // namespace

TPpmdDecoder::TPpmdDecoder(const TPpmdParams& params) : params_(params) {}

TPpmdDecoder::~TPpmdDecoder() = default;

bool TPpmdDecoder::Decode(const char* data, size_t size, size_t expectedSize, std::vector<char>& out) {
  out.clear();
  const uint32_t word = PpmdHeaderWord(params_);
  // Every chunk takes at least 12 bytes and gives at most the chunk size.
  out.reserve(std::min(expectedSize, size / (8 + kMinCodeBytes) * params_.chunkSize));
  size_t at = 0;
  while (at < size) {
    if (size - at < 8) return false;
    const uint32_t length = GetLe32(data + at);
    if (length < 4 + kMinCodeBytes || length > size - at - 4) return false;
    if (GetLe32(data + at + 4) != word) return false;
    // Caps output at one chunk beyond what is decoded, never past expectedSize; e.g. expectedSize
    // 1000 and chunkSize 819200 give 1000.
    const size_t limit = std::min(expectedSize, out.size() + params_.chunkSize);
    if (!DecodeChunk(data + at + 8, length - 4, limit, out)) return false;
    at += 4 + length;
  }
  return out.size() == expectedSize;
}

// Decodes one chunk's code, appending to out, which may not grow to limit.
bool TPpmdDecoder::DecodeChunk(const char* code, size_t size, size_t limit, std::vector<char>& out) {
  // A failed model allocation becomes false instead of an exception.
  try {
    if (model_ == nullptr) {
      model_ = std::make_unique<TPpmdModel>(params_.order, PpmdMemoryBytes(params_), params_.chunkSize);
    } else {
      model_->Start();
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  TRangeDecoder decoder(reinterpret_cast<const uint8_t*>(code), size);
  int symbol = 0;
  while (model_->Code(decoder, symbol)) {
    if (decoder.Overrun() || out.size() >= limit) return false;
    out.push_back(static_cast<char>(symbol));
  }
  // The end mark must use up exactly this chunk's code bytes.
  return decoder.AtEnd();
}

}  // namespace ombrel::engine
