/*
 * Fills a 32-byte string from OpenSSL's RAND_bytes, which returns 1 only on success; any other
 * result raises.
 */
#include "engine/crypto/random_key.h"

#include <openssl/rand.h>

#include <stdexcept>

namespace ombrel::engine::crypto {

std::string RandomKey() {
  std::string key(kRandomKeySize, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), static_cast<int>(key.size())) != 1)
    throw std::runtime_error("RandomKey - generator failure");
  return key;
}

}  // namespace ombrel::engine::crypto
