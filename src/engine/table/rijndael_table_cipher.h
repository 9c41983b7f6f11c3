#pragma once

#include <string>

#include "engine/table/table_cipher.h"

namespace ombrel::engine {

// The table cipher of the engine: Rijndael (AES-256 in CFB-128 mode) from
// the crypto module.
//
// Keying: the AES key is SHA-256 of the table password (the crypto module's
// rule for every key string). The IV differs per item: the table formats
// have no room for a stored IV, so it is made from what the record or BLOB
// header keeps in the clear (RecordIv, BlobIv: the record's id and the CRC
// text of its plain data; the CRC text of a BLOB's original bytes). Two
// items get the same key stream only when their ids and CRC texts agree,
// instead of every record and BLOB value of a table sharing one key stream
// as a fixed IV would make them. A wrong password gives other plain bytes,
// which the CRC text then rejects.
class TRijndaelTableCipher : public TTableCipher {
 public:
  explicit TRijndaelTableCipher(std::string password) : password_(std::move(password)) {}

  // Raise EngineError "Rijndael cipher failure" when OpenSSL fails.
  void Encipher(char* data, size_t length, const TCipherIv& iv) override;
  void Decipher(char* data, size_t length, const TCipherIv& iv) override;

 private:
  std::string password_;
};

}  // namespace ombrel::engine
