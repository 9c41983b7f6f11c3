#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::engine::crypto {

// Length-preserving Rijndael (AES) over a buffer in place, so that record
// and page data areas keep their sizes.
//
// Keying: the cipher key is SHA-256 of the key string (a password, a
// recovery answer, a fixed engine key or a 32-byte random key), which gives
// an AES-256 key from any text. Mode: CFB-128 with an all-zero IV. CFB keeps
// any length (no padding) and needs no room for an IV; since the stored
// formats have no place for a per-page IV, equal plain prefixes under the
// same key give equal cipher prefixes. Keys of pages are random per
// container or file, which keeps that leak inside one store.
//
// Returns false when OpenSSL fails; the buffer is then unspecified.
bool Encrypt(const std::string& key, uint8_t* data, size_t length);
bool Decrypt(const std::string& key, uint8_t* data, size_t length);

// The same with a chosen 16-byte IV, for formats that can derive a distinct
// IV per item from data stored in the clear beside it.
using Iv = std::array<uint8_t, 16>;
bool Encrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length);
bool Decrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length);

// The steps the calls above are made of: the AES-256 key of a key string
// (its SHA-256 digest), and AES-256 in CFB-128 mode under a raw key.
using AesKey = std::array<uint8_t, 32>;
AesKey AesKeyOf(const std::string& key);
bool Encrypt(const AesKey& key, const Iv& iv, uint8_t* data, size_t length);
bool Decrypt(const AesKey& key, const Iv& iv, uint8_t* data, size_t length);

}  // namespace ombrel::engine::crypto
