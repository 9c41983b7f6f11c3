#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ombrel::engine {

// The cipher that enciphers the records and BLOB values of a table with the
// table password. Length preserving; works in place. Raises on failure (the
// table storage turns that into its own messages).
class TTableCipher {
 public:
  virtual ~TTableCipher() = default;
  virtual void Encipher(char* data, size_t length) = 0;
  virtual void Decipher(char* data, size_t length) = 0;
};

// Makes the cipher for a password. The engine's Rijndael cipher installs
// itself here; until one is installed, enciphered tables are refused.
using TTableCipherFactory = std::function<std::unique_ptr<TTableCipher>(const std::string& password)>;
void SetTableCipherFactory(TTableCipherFactory factory);
bool HasTableCipherFactory();
// Raises EngineError "TVelaDataManager - enciphered tables need the Rijndael
// cipher, which is not installed." without a factory.
std::unique_ptr<TTableCipher> MakeTableCipher(const std::string& password);

// The CRC text of a byte range: CRC-32 (zlib's polynomial), its four bytes
// least significant first, as Base64 (8 characters).
std::string CrcText(const char* data, size_t length);

}  // namespace ombrel::engine
