#include "engine/table/table_cipher.h"

#include <zlib.h>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

namespace {

TTableCipherFactory& Factory() {
  static TTableCipherFactory factory;
  return factory;
}

std::string Base64(const unsigned char* data, size_t length) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < length; i += 3) {
    uint32_t v = static_cast<uint32_t>(data[i]) << 16;
    if (i + 1 < length) v |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (i + 2 < length) v |= data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < length ? kAlphabet[v & 63] : '=';
  }
  return out;
}

}  // namespace

void SetTableCipherFactory(TTableCipherFactory factory) { Factory() = std::move(factory); }

bool HasTableCipherFactory() { return static_cast<bool>(Factory()); }

std::unique_ptr<TTableCipher> MakeTableCipher(const std::string& password) {
  if (!Factory()) throw EngineError("TVelaDataManager - enciphered tables need the Rijndael cipher, which is not installed.");
  return Factory()(password);
}

std::string CrcText(const char* data, size_t length) {
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length));
  unsigned char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((crc >> (8 * i)) & 0xFF);
  return Base64(bytes, 4);
}

}  // namespace ombrel::engine
