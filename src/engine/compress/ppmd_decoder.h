#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/compress/ppmd_codec.h"

namespace ombrel::engine {

class TPpmdModel;

// Decodes chunked PPMd values of one parameter set. The model memory (the
// amount the header word gives) is taken at the first chunk and kept for
// the decoder's next values; every chunk starts the model afresh.
class TPpmdDecoder {
 public:
  explicit TPpmdDecoder(const TPpmdParams& params);
  ~TPpmdDecoder();
  TPpmdDecoder(const TPpmdDecoder&) = delete;
  TPpmdDecoder& operator=(const TPpmdDecoder&) = delete;

  // Decodes size bytes into out. Returns false, without reading or writing
  // out of bounds, when they do not decode to exactly expectedSize bytes: a
  // chunk length beyond the data, another header word, a code that needs
  // more bytes than its chunk holds or leaves some unused, a chunk longer
  // than the chunk size, or no memory for the model.
  bool Decode(const char* data, size_t size, size_t expectedSize, std::vector<char>& out);

 private:
  bool DecodeChunk(const char* code, size_t size, size_t limit, std::vector<char>& out);

  TPpmdParams params_;
  std::unique_ptr<TPpmdModel> model_;
};

}  // namespace ombrel::engine
