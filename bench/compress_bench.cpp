// BLOB compression levels 2 (clDefault) and 3 (clMax) against zlib level 9
// and xz (liblzma) preset 6, in the same run, on a 10 MiB French text corpus
// (see french_corpus.h). Prints for each coder the compressed size, the
// ratio original / compressed and the compression and decompression speeds
// (best of three runs, in megabytes per second of the thread's processor
// time, so that other work on a shared machine does not count; the wall
// clock speed follows in brackets), then level 3's size against xz's and
// both levels' decompression speed against xz's.
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench_timing.h"
#include "engine/compress/ppmd_codec.h"
#include "french_corpus.h"

namespace {

using namespace ombrel::engine;
using ombrel::bench::CpuSeconds;
using ombrel::bench::Seconds;

// Compresses one French text corpus with four coders (zlib level 9, xz preset 6 and two PPMd
// parameter sets), checks that each one restores the exact corpus, and prints sizes, ratios and
// speeds. Each Coder pairs a compress function with a decompress function. Time runs a job kRuns
// times through CpuSeconds and Seconds and keeps the best processor and wall times. main stores
// one Result per coder in the order of the coders array, and the closing comparisons pick results
// by that position.
constexpr size_t kCorpusBytes = 10u << 20;
constexpr int kRuns = 3;

// A coder's display name and its two functions; decompress also receives the original length, and
// every coder here uses it to size or check its output.
struct Coder {
  const char* name;
  std::function<std::vector<char>(const std::string&)> compress;
  std::function<std::vector<char>(const std::vector<char>&, size_t)> decompress;
};

std::vector<char> ZlibCompress9(const std::string& in) {
  // compressBound gives the worst-case output size, so compress2 cannot run out of room; it then
  // overwrites size with the bytes actually written, and the vector is shrunk to that.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::vector<char> out(size);
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                static_cast<uLong>(in.size()), 9) != Z_OK)
    throw std::runtime_error("zlib");
  out.resize(size);
  return out;
}

std::vector<char> ZlibDecompress(const std::vector<char>& in, size_t original) {
  // The output is sized from the known original length; if the stream would inflate past it,
  // uncompress does not return Z_OK and the error is thrown.
  std::vector<char> out(original);
  uLongf size = static_cast<uLongf>(original);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
                 static_cast<uLong>(in.size())) != Z_OK)
    throw std::runtime_error("zlib");
  return out;
}

std::vector<char> XzCompress6(const std::string& in) {
  // lzma_stream_buffer_bound is the largest .xz stream this input can produce; CRC32 is the
  // integrity check stored in the stream, and used ends as the stream's real length.
  std::vector<char> out(lzma_stream_buffer_bound(in.size()));
  size_t used = 0;
  if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC32, nullptr, reinterpret_cast<const uint8_t*>(in.data()),
                              in.size(), reinterpret_cast<uint8_t*>(out.data()), &used,
                              out.size()) != LZMA_OK)
    throw std::runtime_error("xz");
  out.resize(used);
  return out;
}

std::vector<char> XzDecompress(const std::vector<char>& in, size_t original) {
  std::vector<char> out(original);
  // UINT64_MAX removes the decoder's memory limit and flags 0 asks for no extra checks; the
  // decoder advances inPos and outPos, but they are not read afterwards.
  uint64_t memlimit = UINT64_MAX;
  size_t inPos = 0, outPos = 0;
  if (lzma_stream_buffer_decode(&memlimit, 0, nullptr, reinterpret_cast<const uint8_t*>(in.data()), &inPos,
                                in.size(), reinterpret_cast<uint8_t*>(out.data()), &outPos,
                                out.size()) != LZMA_OK)
    throw std::runtime_error("xz");
  return out;
}

// Both lambdas capture params by value, so each coder keeps its own copy of the parameter set.
Coder PpmdCoder(const char* name, const TPpmdParams& params) {
  return {name, [params](const std::string& in) { return PpmdCompress(in.data(), in.size(), params); },
          [params](const std::vector<char>& in, size_t original) {
            std::vector<char> out;
            if (!PpmdDecompress(in.data(), in.size(), original, params, out))
              throw std::runtime_error("ppmd");
            return out;
          }};
}

// Best processor and best wall-clock seconds of kRuns runs of work.
std::pair<double, double> Time(const std::function<void()>& work) {
  // The processor time of each run is measured by CpuSeconds around the work and the wall time by
  // Seconds inside it, so the two minima may come from different runs.
  double cpu = 1e9, wall = 1e9;
  for (int i = 0; i < kRuns; ++i) {
    double seconds = 0;
    cpu = std::min(cpu, CpuSeconds([&] { seconds = Seconds(work); }));
    wall = std::min(wall, seconds);
  }
  return {cpu, wall};
}

struct Result {
  size_t size;
  double compressMBs, decompressMBs;          // per processor second
  double wallCompressMBs, wallDecompressMBs;  // per wall clock second
};

}  // namespace

int main() {
  const std::string corpus = ombrel::bench::TFrenchCorpus::Make(
      kCorpusBytes, OMBREL_SOURCE_DIR "/data/DATES.TXT", OMBREL_SOURCE_DIR "/src");
  // Decimal megabytes, so every speed printed is in units of 10^6 bytes per second.
  const double megabytes = static_cast<double>(corpus.size()) / 1e6;
  // The order matters: the end of main takes results[1] as xz and results[2] and results[3] as
  // PPMd levels 2 and 3.
  const Coder coders[] = {{"zlib level 9", ZlibCompress9, ZlibDecompress},
                          {"xz preset 6", XzCompress6, XzDecompress},
                          PpmdCoder("level 2 (PPMd order 5, 20 MB)", kPpmdDefaultParams),
                          PpmdCoder("level 3 (PPMd order 16, 50 MB)", kPpmdMaxParams)};
  std::printf("corpus: %zu bytes of French text (DATES.TXT in four forms, then the sources)\n",
              corpus.size());
  std::printf("%-32s %12s %8s %22s %22s\n", "coder", "bytes", "ratio", "compress MB/s (wall)",
              "decompress MB/s (wall)");
  std::vector<Result> results;
  for (const Coder& coder : coders) {
    std::vector<char> packed;
    const auto [packing, packingWall] = Time([&] { packed = coder.compress(corpus); });
    std::vector<char> unpacked;
    const auto [unpacking, unpackingWall] = Time([&] { unpacked = coder.decompress(packed, corpus.size()); });
    // A coder whose output does not restore the corpus byte for byte ends the run with status 1,
    // before its Result is stored.
    if (std::string(unpacked.begin(), unpacked.end()) != corpus) {
      std::printf("%s: the round trip differs\n", coder.name);
      return 1;
    }
    const Result r{packed.size(), megabytes / packing, megabytes / unpacking, megabytes / packingWall,
                   megabytes / unpackingWall};
    results.push_back(r);
    std::printf("%-32s %12zu %8.2f %13.1f (%6.1f) %13.1f (%6.1f)\n", coder.name, r.size,
                static_cast<double>(corpus.size()) / static_cast<double>(r.size), r.compressMBs,
                r.wallCompressMBs, r.decompressMBs, r.wallDecompressMBs);
  }
  // The indexes follow the coders array: 1 is xz and 3 is the PPMd level 3 set.
  const Result& xz = results[1];
  std::printf("level 3 size / xz size: %.3f (target below 1)\n",
              static_cast<double>(results[3].size) / static_cast<double>(xz.size));
  // The level number is used directly as the vector index, which works because the two PPMd coders
  // sit at positions 2 and 3.
  for (int level = 2; level <= 3; ++level) {
    const Result& r = results[static_cast<size_t>(level)];
    std::printf("level %d decompression: %.1f MB/s (target at least 10), %.3f of xz's speed\n", level,
                r.decompressMBs, r.decompressMBs / xz.decompressMBs);
  }
  return 0;
}
