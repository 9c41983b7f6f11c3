/*
 * Computes CRC-16/ARC with a table built once on first use, and CRC-32 through zlib; each can
 * resume from a previous result.
 */
#include "engine/crypto/checksum.h"

#include <zlib.h>

#include <array>

namespace ombrel::engine::crypto {
namespace {

std::array<uint16_t, 256> MakeCrc16Table() {
  std::array<uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    uint16_t c = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? static_cast<uint16_t>((c >> 1) ^ 0xA001) : static_cast<uint16_t>(c >> 1);
    table[i] = c;
  }
  return table;
}

}  // namespace

uint16_t Crc16Arc(const void* data, size_t length, uint16_t crc) {
  static const std::array<uint16_t, 256> table = MakeCrc16Table();
  const auto* p = static_cast<const uint8_t*>(data);
  // Reflected form: the low byte of the running CRC, mixed with the input byte, picks the table
  // entry, and the rest shifts right by 8.
  for (size_t i = 0; i < length; ++i) crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ p[i]) & 0xFF]);
  return crc;
}

uint32_t Crc32(const void* data, size_t length, uint32_t crc) {
  const auto* p = static_cast<const Bytef*>(data);
  uLong value = crc;
  while (length > 0) {
    // zlib's crc32 takes a uInt length, so larger inputs go in 1 GiB pieces, each continuing from
    // the previous value.
    uInt piece = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
    value = ::crc32(value, p, piece);
    p += piece;
    length -= piece;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace ombrel::engine::crypto
