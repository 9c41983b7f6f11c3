/*
 * Builds and reads the fixed-size password record that guards a 32-byte page key. The key,
 * enciphered under the password, sits at offset 0, and a CRC of the plain key sits at 64;
 * decrypting with a wrong password gives bytes that fail that CRC. When a question is given, the
 * password is also enciphered under the answer at 32 (CRC at 68), and the question under the
 * settings' question key at 72. So the answer recovers the password, and the password unlocks the
 * key.
 */
#include "engine/container/password_record.h"

#include <algorithm>

#include "engine/container/engine_error.h"
#include "engine/container/engine_settings.h"
#include "engine/crypto/checksum.h"
#include "engine/crypto/rijndael.h"

namespace ombrel::engine {
namespace {

// Record layout: key 0..31, password 32..63, key CRC 64..67, password CRC 68..71, question
// 72..171. Each CRC is 16-bit but stored in a 4-byte field.
constexpr int kKeyOffset = 0;
constexpr int kPasswordOffset = 32;
constexpr int kKeyCrcOffset = 64;
constexpr int kPasswordCrcOffset = 68;
constexpr int kQuestionOffset = 72;

// Zero-fills to exactly size bytes and truncates longer text. For example, "abc" with size 32
// gives "abc" followed by 29 zero bytes.
std::string Padded(const std::string& text, size_t size) {
  std::string out(size, '\0');
  std::copy_n(text.begin(), std::min(text.size(), size), out.begin());
  return out;
}

// Cuts at the first zero byte; find returns npos when there is none, and min turns that into the
// whole text.
std::string Trimmed(const std::string& text) { return text.substr(0, std::min(text.find('\0'), text.size())); }

}  // namespace

PasswordRecord BuildPasswordRecord(const std::string& pageKey, const std::string& password,
                                   const std::string& question, const std::string& answer) {
  // The checks use '>', so a password of exactly 32 bytes or a question of exactly 100 bytes is
  // accepted.
  if (password.size() > kMaxPasswordLength)
    throw EngineError("Password length should be shorter then " + std::to_string(kMaxPasswordLength));
  if (question.size() > kMaxQuestionLength)
    throw EngineError("Question length should be shorter then " + std::to_string(kMaxQuestionLength));
  PasswordRecord record{};
  std::string key = Padded(pageKey, 32);
  // The CRC is taken over the plain padded key before encipherment, which is what
  // UnlockPasswordRecord compares against after decrypting.
  PutU32(&record[kKeyCrcOffset], crypto::Crc16Arc(key.data(), key.size()));
  crypto::Encrypt(password, reinterpret_cast<uint8_t*>(key.data()), key.size());
  std::copy(key.begin(), key.end(), record.begin() + kKeyOffset);
  // Without a question, the password, password CRC and question fields stay all zero, which
  // RecoveryQuestion reads as no question.
  if (!question.empty()) {
    std::string plain = Padded(password, 32);
    PutU32(&record[kPasswordCrcOffset], crypto::Crc16Arc(plain.data(), plain.size()));
    crypto::Encrypt(answer, reinterpret_cast<uint8_t*>(plain.data()), plain.size());
    std::copy(plain.begin(), plain.end(), record.begin() + kPasswordOffset);
    std::string text = Padded(question, kMaxQuestionLength);
    crypto::Encrypt(Settings().questionKey, reinterpret_cast<uint8_t*>(text.data()), text.size());
    std::copy(text.begin(), text.end(), record.begin() + kQuestionOffset);
  }
  return record;
}

std::optional<std::string> UnlockPasswordRecord(const PasswordRecord& record, const std::string& password) {
  std::string key(record.begin() + kKeyOffset, record.begin() + kKeyOffset + 32);
  if (!crypto::Decrypt(password, reinterpret_cast<uint8_t*>(key.data()), key.size())) return std::nullopt;
  // Returns all 32 bytes, untrimmed, because the key was padded to 32 before its CRC was taken.
  if (crypto::Crc16Arc(key.data(), key.size()) != GetU32(&record[kKeyCrcOffset])) return std::nullopt;
  return key;
}

std::string RecoveryQuestion(const PasswordRecord& record) {
  std::string text(record.begin() + kQuestionOffset, record.begin() + kQuestionOffset + kMaxQuestionLength);
  // An all-zero field means no question was stored, so it is not decrypted.
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == 0; })) return {};
  crypto::Decrypt(Settings().questionKey, reinterpret_cast<uint8_t*>(text.data()), text.size());
  return Trimmed(text);
}

std::optional<std::string> RecoverPassword(const PasswordRecord& record, const std::string& answer) {
  std::string plain(record.begin() + kPasswordOffset, record.begin() + kPasswordOffset + 32);
  if (!crypto::Decrypt(answer, reinterpret_cast<uint8_t*>(plain.data()), plain.size())) return std::nullopt;
  if (crypto::Crc16Arc(plain.data(), plain.size()) != GetU32(&record[kPasswordCrcOffset])) return std::nullopt;
  // The recovered password is trimmed at its zero padding, giving back the text the record was
  // built with.
  return Trimmed(plain);
}

}  // namespace ombrel::engine
