#include "engine/crypto/rijndael.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <climits>
#include <memory>

namespace ombrel::engine::crypto {
namespace {

bool Run(const std::string& key, const Iv& iv, uint8_t* data, size_t length, int encrypt) {
  if (length == 0) return true;
  unsigned char aesKey[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(key.data()), key.size(), aesKey);
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cfb128(), nullptr, aesKey, iv.data(), encrypt) != 1) return false;
  while (length > 0) {
    int piece = length > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(length);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), data, &written, data, piece) != 1 || written != piece) return false;
    data += piece;
    length -= static_cast<size_t>(piece);
  }
  return true;
}

}  // namespace

bool Encrypt(const std::string& key, uint8_t* data, size_t length) { return Run(key, Iv{}, data, length, 1); }
bool Decrypt(const std::string& key, uint8_t* data, size_t length) { return Run(key, Iv{}, data, length, 0); }
bool Encrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length) { return Run(key, iv, data, length, 1); }
bool Decrypt(const std::string& key, const Iv& iv, uint8_t* data, size_t length) { return Run(key, iv, data, length, 0); }

}  // namespace ombrel::engine::crypto
