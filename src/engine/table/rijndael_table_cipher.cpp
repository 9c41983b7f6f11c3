/*
 * Hands each buffer to the crypto module's in-place Rijndael routines, together with the table
 * password and the item's IV, and turns a failed call into an EngineError.
 */
#include "engine/table/rijndael_table_cipher.h"

#include "engine/container/engine_error.h"
#include "engine/crypto/rijndael.h"

namespace ombrel::engine {

void TRijndaelTableCipher::Encipher(char* data, size_t length, const TCipherIv& iv) {
  if (!crypto::Encrypt(password_, iv, reinterpret_cast<uint8_t*>(data), length))
    throw EngineError("Rijndael cipher failure");
}

void TRijndaelTableCipher::Decipher(char* data, size_t length, const TCipherIv& iv) {
  if (!crypto::Decrypt(password_, iv, reinterpret_cast<uint8_t*>(data), length))
    throw EngineError("Rijndael cipher failure");
}

}  // namespace ombrel::engine
