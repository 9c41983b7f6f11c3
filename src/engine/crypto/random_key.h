#pragma once

#include <string>

namespace ombrel::engine::crypto {

constexpr size_t kRandomKeySize = 32;

// 32 bytes from OpenSSL's cryptographically secure generator (RAND_bytes),
// which seeds itself from the operating system. Raises EngineError
// "RandomKey - generator failure" when the generator cannot deliver.
std::string RandomKey();

}  // namespace ombrel::engine::crypto
