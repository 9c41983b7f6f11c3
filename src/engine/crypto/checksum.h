#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::engine::crypto {

// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final
// exclusive-or. Check value of "123456789" is 0xBB3D.
uint16_t Crc16Arc(const void* data, size_t length, uint16_t crc = 0);

// CRC-32 as zlib computes it (ISO-HDLC). Check value of "123456789" is
// 0xCBF43926. Pass the previous result to continue a running checksum.
uint32_t Crc32(const void* data, size_t length, uint32_t crc = 0);

}  // namespace ombrel::engine::crypto
