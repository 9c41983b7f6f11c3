/*
 * Creates table ciphers through a replaceable factory and builds the per-item IVs from data stored
 * in the clear. Factory keeps a function-local static that starts as the Rijndael maker;
 * SetTableCipherFactory replaces it, and a null factory restores that default.
 */
#include "engine/table/table_cipher.h"

#include <algorithm>

#include "engine/crypto/base64.h"
#include "engine/crypto/checksum.h"
#include "engine/table/rijndael_table_cipher.h"

namespace ombrel::engine {

namespace {

std::unique_ptr<TTableCipher> MakeRijndael(const std::string& password) {
  return std::make_unique<TRijndaelTableCipher>(password);
}

TTableCipherFactory& Factory() {
  static TTableCipherFactory factory = MakeRijndael;
  return factory;
}

TCipherIv MakeIv(const char* idBytes, const std::string& crcText, char domain) {
  TCipherIv iv{};
  if (idBytes != nullptr) std::copy(idBytes, idBytes + 4, iv.begin());
  // Takes at most 8 characters of the CRC text; a shorter text leaves the rest of those bytes
  // zero.
  std::copy_n(crcText.begin(), std::min<size_t>(crcText.size(), 8), iv.begin() + 4);
  // The domain byte keeps record and BLOB IVs apart even when their CRC texts match.
  iv[12] = static_cast<uint8_t>(domain);
  return iv;
}

}  // namespace

void SetTableCipherFactory(TTableCipherFactory factory) {
  Factory() = factory ? std::move(factory) : TTableCipherFactory(MakeRijndael);
}

std::unique_ptr<TTableCipher> MakeTableCipher(const std::string& password) { return Factory()(password); }

std::string CrcText(const char* data, size_t length) {
  uint32_t crc = crypto::Crc32(data, length);
  char bytes[4];
  // Splits the CRC into bytes, least significant first, before Base64 encoding.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return crypto::Base64Encode(std::string_view(bytes, 4));
}

TCipherIv RecordIv(const char* idBytes, const std::string& crcText) { return MakeIv(idBytes, crcText, 'R'); }

TCipherIv BlobIv(const std::string& crcText) { return MakeIv(nullptr, crcText, 'B'); }

}  // namespace ombrel::engine
