/*
 * Encrypts and decrypts buffers in place with AES-256 in CFB-128 mode through OpenSSL; a string
 * key is first hashed with SHA-256 into the 32-byte AES key, and calls without an IV use a
 * value-initialized Iv.
 */
#include "engine/crypto/rijndael.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <climits>
#include <memory>

namespace ombrel::engine::crypto {
namespace {

bool Run(const AesKey& key, const Iv& iv, uint8_t* data, size_t length, int encrypt) {
  // Empty input succeeds without creating a cipher context.
  if (length == 0) return true;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx ||
      EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb128(), nullptr, key.data(), iv.data(), encrypt) != 1)
    return false;
  while (length > 0) {
    // EVP_CipherUpdate takes an int length, so long buffers go in pieces; one context across all
    // the pieces keeps the CFB stream continuous, matching a single call.
    int piece = length > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(length);
    int written = 0;
    // CFB is a stream mode, so each update must return exactly as many bytes as it took.
    if (EVP_CipherUpdate(ctx.get(), data, &written, data, piece) != 1 || written != piece) return false;
    data += piece;
    length -= static_cast<size_t>(piece);
  }
  return true;
}

}  // namespace

AesKey AesKeyOf(const std::string& key) {
  AesKey aesKey{};
  static_assert(sizeof aesKey == SHA256_DIGEST_LENGTH);
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), aesKey.data());
  return aesKey;
}

bool Encrypt(const std::string& key, uint8_t* data, size_t length) {
  return Encrypt(key, Iv{}, data, length);
}
bool Decrypt(const std::string& key, uint8_t* data, size_t length) {
  return Decrypt(key, Iv{}, data, length);
}
bool Encrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length) {
  return Run(AesKeyOf(key), iv, data, length, 1);
}
bool Decrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length) {
  return Run(AesKeyOf(key), iv, data, length, 0);
}
bool Encrypt(const AesKey& key, const Iv& iv, uint8_t* data, size_t length) {
  return Run(key, iv, data, length, 1);
}
bool Decrypt(const AesKey& key, const Iv& iv, uint8_t* data, size_t length) {
  return Run(key, iv, data, length, 0);
}

}  // namespace ombrel::engine::crypto
