#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ombrel::engine {

// The initial value of the cipher for one item (a record's data area or a
// BLOB value), made from what is stored in the clear beside it.
using TCipherIv = std::array<uint8_t, 16>;

// The cipher that enciphers the records and BLOB values of a table with the
// table password. Length preserving; works in place. Raises on failure (the
// table storage turns that into its own messages).
class TTableCipher {
 public:
  virtual ~TTableCipher() = default;
  virtual void Encipher(char* data, size_t length, const TCipherIv& iv) = 0;
  virtual void Decipher(char* data, size_t length, const TCipherIv& iv) = 0;
};

// Makes the cipher for a password. The default is TRijndaelTableCipher
// (rijndael_table_cipher.h); another factory may replace it, and a null one
// puts the default back.
using TTableCipherFactory = std::function<std::unique_ptr<TTableCipher>(const std::string& password)>;
void SetTableCipherFactory(TTableCipherFactory factory);
std::unique_ptr<TTableCipher> MakeTableCipher(const std::string& password);

// The CRC text of a byte range: CRC-32 (zlib's polynomial), its four bytes
// least significant first, as Base64 (8 characters).
std::string CrcText(const char* data, size_t length);

// The IVs of the table formats. A record's: its id (4 bytes, as stored),
// the 8 characters of its CRC text, then 'R'. A BLOB value's: four zero
// bytes, the 8 characters of its CRC text, then 'B'. The rest is zero.
TCipherIv RecordIv(const char* idBytes, const std::string& crcText);
TCipherIv BlobIv(const std::string& crcText);

}  // namespace ombrel::engine
