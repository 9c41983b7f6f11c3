/*
 * Tests the PPMd codec: round trips of text, slowly changing binary records and random bytes, at
 * the default and maximum parameter sets and at sizes around one chunk. The compressed value is a
 * series of chunks, each a four-byte length followed by that many bytes, the first four being the
 * header word; ChunkWords walks these prefixes. Other tests drive the model and range coder
 * directly to force restarts when model memory fills. The rest check the header word and feed
 * damaged or bit-flipped values to the decompressor, which must refuse them or stay within the
 * expected output size.
 */
#include "engine/compress/ppmd_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/compress/ppmd_decoder.h"
#include "engine/compress/ppmd_model.h"
#include "engine/compress/range_decoder.h"
#include "engine/compress/range_encoder.h"

namespace ombrel::engine::test {
namespace {

// French lines in the agenda's style, each a little different.
std::vector<char> Text(size_t size) {
  static const char* kNames[] = {"Basile",
                                 "Genevi\xE8ve",
                                 "Odilon",
                                 "\xC9"
                                 "douard",
                                 "M\xE9laine",
                                 "Raymond",
                                 "Lucien"};
  static const char* kMonths[] = {"janvier", "f\xE9vrier", "mars", "avril", "mai", "juin"};
  std::string text;
  // Day cycles through 1 to 28, the month changes every 28 lines over six months, and the year
  // every 168 lines. (i * 5) % 7 visits all seven names.
  for (int i = 0; text.size() < size; ++i) {
    text += "Le " + std::to_string(1 + i % 28) + ' ' + kMonths[i / 28 % 6] + ' ' +
            std::to_string(2003 + i / 168) + ", on f\xEAte " + kNames[(i * 5) % 7] + ".\r\n";
  }
  // The result is cut to exactly size bytes, possibly mid-line.
  return {text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size)};
}

// Records of little-endian integers and doubles that change slowly.
std::vector<char> Binary(size_t size) {
  std::vector<char> bytes;
  // Each record is 12 bytes: a 4-byte id and an 8-byte double. i / 7 is integer division, so the
  // day grows by 1 every seven records.
  for (int32_t i = 0; bytes.size() < size; ++i) {
    const int32_t id = 1000 + i;
    const double day = 40179.0 + i / 7;
    const char* p = reinterpret_cast<const char*>(&id);
    bytes.insert(bytes.end(), p, p + 4);
    p = reinterpret_cast<const char*>(&day);
    bytes.insert(bytes.end(), p, p + 8);
  }
  bytes.resize(size);
  return bytes;
}

std::vector<char> Random(size_t size) {
  std::mt19937 generator(7);
  std::vector<char> bytes(size);
  // A fixed seed; each byte is the low 8 bits of one generator output.
  for (char& b : bytes) b = static_cast<char>(generator());
  return bytes;
}

uint32_t Le32(const char* p) {
  uint32_t v;
  // memcpy reads the four bytes without needing alignment.
  std::memcpy(&v, p, 4);
  return v;
}

// The header words of the chunks, read through the length prefixes.
std::vector<uint32_t> ChunkWords(const std::vector<char>& code) {
  std::vector<uint32_t> words;
  // Stops once fewer than 8 bytes remain; each step skips the 4-byte prefix plus the length it
  // holds.
  for (size_t at = 0; at + 8 <= code.size(); at += 4 + Le32(&code[at])) words.push_back(Le32(&code[at + 4]));
  return words;
}

struct RoundTrip {
  const char* name;
  std::vector<char> (*make)(size_t);
  size_t size;
};

TEST(PpmdCodecTest, RoundTripsAtBothLevels) {
  const RoundTrip cases[] = {
      {"empty", Text, 0},
      {"one byte", Text, 1},
      {"chunk less one", Text, 819199},
      {"one chunk", Text, 819200},
      {"chunk and one", Text, 819201},
      {"text", Text, 200000},
      {"binary", Binary, 300000},
      {"incompressible", Random, 100000},
  };
  for (const TPpmdParams& params : {kPpmdDefaultParams, kPpmdMaxParams}) {
    for (const RoundTrip& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", order " + std::to_string(params.order));
      const std::vector<char> input = c.make(c.size);
      const std::vector<char> code = PpmdCompress(input.data(), input.size(), params);
      // Ceiling division: 819201 bytes make 2 chunks at the default 819200 but 1 at the maximum
      // 1638400, and empty input makes none.
      const size_t chunks = (input.size() + params.chunkSize - 1) / params.chunkSize;
      EXPECT_EQ(ChunkWords(code), std::vector<uint32_t>(chunks, PpmdHeaderWord(params)));
      std::vector<char> output;
      ASSERT_TRUE(PpmdDecompress(code.data(), code.size(), input.size(), params, output));
      EXPECT_TRUE(output == input);
      if (c.make == Random) {
        // Random bytes may grow by at most 5% plus 64 bytes.
        EXPECT_LT(code.size(), input.size() + input.size() / 20 + 64);
      } else if (c.size > 1000) {
        // Text must shrink below an eighth of its size, binary below a half.
        EXPECT_LT(code.size(), input.size() / (c.make == Text ? 8 : 2));
      }
    }
  }
}

// A model whose memory fills up starts again, on both sides at the same
// symbol, and the stream still decodes.
TEST(PpmdCodecTest, ModelStartsAgainWhenItsMemoryIsFull) {
  const std::vector<char> input = Text(300000);
  const size_t memory = 1 << 20;  // the text area and about 54,000 units
  std::vector<char> code;
  TPpmdModel encoding(16, memory, 400000);
  TRangeEncoder encoder(code);
  for (const char c : input) {
    int symbol = static_cast<uint8_t>(c);
    encoding.Code(encoder, symbol);
  }
  int end = TPpmdModel::kEndMark;
  // The end mark is coded like a symbol, and Code returns false for it.
  EXPECT_FALSE(encoding.Code(encoder, end));
  encoder.Finish();
  EXPECT_GT(encoding.Restarts(), 0);

  TPpmdModel decoding(16, memory, 400000);
  TRangeDecoder decoder(reinterpret_cast<const uint8_t*>(code.data()), code.size());
  std::vector<char> output;
  // Decodes until Code returns false at the end mark; AtEnd then confirms every code byte was
  // used.
  for (int symbol = 0; decoding.Code(decoder, symbol);) output.push_back(static_cast<char>(symbol));
  EXPECT_TRUE(decoder.AtEnd());
  // Both sides must have started again the same number of times, or the symbols would not match.
  EXPECT_EQ(decoding.Restarts(), encoding.Restarts());
  EXPECT_TRUE(output == input);
}

TEST(PpmdCodecTest, HeaderWordCarriesOrderAndMemory) {
  EXPECT_EQ(PpmdHeaderWord(kPpmdDefaultParams), 4u + 16u * 19u + 0x6000u);
  // 15 + 16 × 49 + 0x6000 is 0x631F.
  EXPECT_EQ(PpmdHeaderWord(kPpmdMaxParams), 15u + 16u * 49u + 0x6000u);
  EXPECT_EQ(kPpmdDefaultParams.chunkSize, 819200u);
  EXPECT_EQ(kPpmdMaxParams.chunkSize, 1638400u);
  const std::vector<char> code = PpmdCompress("a", 1, kPpmdMaxParams);
  ASSERT_GE(code.size(), 8u);
  // 0x631F stored little-endian gives the bytes 0x1F, 0x63, 0, 0 after the length prefix.
  EXPECT_EQ(std::vector<char>(code.begin() + 4, code.begin() + 8), (std::vector<char>{0x1F, 0x63, 0, 0}));
  // One chunk, so its length is everything after the 4-byte prefix.
  EXPECT_EQ(Le32(code.data()), code.size() - 4);
}

// A value of three small chunks (order 5, 20 MiB, 1000-byte chunks) and the
// ways it can be damaged.
TEST(PpmdCodecTest, DamagedValuesAreRefused) {
  const TPpmdParams params{5, 20, 1000};
  // 2500 bytes at 1000 per chunk make three chunks: 1000, 1000 and 500.
  const std::vector<char> input = Text(2500);
  const std::vector<char> code = PpmdCompress(input.data(), input.size(), params);
  ASSERT_EQ(ChunkWords(code).size(), 3u);
  const uint32_t firstLength = Le32(code.data());
  auto setLength = [](std::vector<char>& bytes, uint32_t length) { std::memcpy(bytes.data(), &length, 4); };
  struct Damage {
    const char* name;
    std::vector<char> bytes;
    size_t expected;
    TPpmdParams params;
  };
  std::vector<Damage> damages;
  // Each damage copies the sound code; by default it expects 2500 bytes with the same parameters.
  auto add = [&](const char* name, auto change, size_t expected = 2500, TPpmdParams p = {5, 20, 1000}) {
    std::vector<char> bytes = code;
    change(bytes);
    damages.push_back({name, bytes, expected, p});
  };
  add("last byte missing", [](std::vector<char>& b) { b.pop_back(); });
  add("a byte after the last chunk", [](std::vector<char>& b) { b.push_back(0); });
  add("only a length", [](std::vector<char>& b) { b.resize(4); });
  // The first length becomes the whole value's size, more than is left after the prefix.
  add("length beyond the data", [&](std::vector<char>& b) { setLength(b, static_cast<uint32_t>(b.size())); });
  add("length shorter than a header", [&](std::vector<char>& b) { setLength(b, 3); });
  add("negative length", [&](std::vector<char>& b) { setLength(b, 0x80000000u); });
  // The length is lowered to match the removed byte, so the prefixes stay consistent while the
  // code is short.
  add("code cut inside the chunk", [&](std::vector<char>& b) {
    setLength(b, firstLength - 1);
    b.erase(b.begin() + 4 + firstLength - 1);
  });
  // The length is raised to cover one extra byte, which the decoder never uses.
  add("unused byte inside the chunk", [&](std::vector<char>& b) {
    setLength(b, firstLength + 1);
    b.insert(b.begin() + 4 + firstLength, 0x55);
  });
  add("other level's header word", [](std::vector<char>& b) { b[4] = 0x1F; });
  add("another variant", [](std::vector<char>& b) { b[5] = 0x71; });
  add(
      "output longer than expected", [](std::vector<char>&) {}, 2499);
  add(
      "output shorter than expected", [](std::vector<char>&) {}, 2501);
  // The first chunk decodes to 1000 bytes, one more than a chunk size of 999 allows.
  add(
      "chunk longer than the chunk size", [](std::vector<char>&) {}, 2500, TPpmdParams{5, 20, 999});
  for (const Damage& d : damages) {
    std::vector<char> output;
    EXPECT_FALSE(PpmdDecompress(d.bytes.data(), d.bytes.size(), d.expected, d.params, output)) << d.name;
  }
}

// Any changed byte decodes to something or is refused, within bounds (the
// sanitizers watch), and never to more than the expected size. One decoder
// serves every attempt, and still decodes the sound value afterwards.
TEST(PpmdCodecTest, ChangedCodeBytesStayWithinBounds) {
  // 300 bytes fit in one chunk; flipping starts at byte 8, past the length prefix and the header
  // word.
  const std::vector<char> input = Text(300);
  const std::vector<char> code = PpmdCompress(input.data(), input.size(), kPpmdDefaultParams);
  TPpmdDecoder decoder(kPpmdDefaultParams);
  std::vector<char> output;
  for (size_t at = 8; at < code.size(); ++at) {
    for (const char change : {'\x01', '\x80', '\xFF'}) {
      std::vector<char> bytes = code;
      bytes[at] = static_cast<char>(bytes[at] ^ change);
      const bool decoded = decoder.Decode(bytes.data(), bytes.size(), input.size(), output);
      // A refused value may have written part of its output, but never more than the expected
      // size.
      EXPECT_TRUE(decoded ? output.size() == input.size() : output.size() <= input.size());
    }
  }
  // The same decoder, after all the damaged attempts, must still decode the sound value exactly.
  ASSERT_TRUE(decoder.Decode(code.data(), code.size(), input.size(), output));
  EXPECT_TRUE(output == input);
}

}  // namespace
}  // namespace ombrel::engine::test
