#pragma once

#include <optional>
#include <string>

#include "engine/container/vsfs_format.h"

namespace ombrel::engine {

constexpr size_t kMaxPasswordLength = 32;
constexpr size_t kMaxQuestionLength = 100;

// Builds the 172-byte password record that guards pageKey (32 bytes) under
// password, with an optional recovery question and answer. Raises
// "Password length should be shorter then 32" /
// "Question length should be shorter then 100".
PasswordRecord BuildPasswordRecord(const std::string& pageKey, const std::string& password,
                                   const std::string& question, const std::string& answer);
// The page key when password passes the record's CRC check, else nullopt.
std::optional<std::string> UnlockPasswordRecord(const PasswordRecord& record, const std::string& password);
// The recovery question text of a record (empty when none).
std::string RecoveryQuestion(const PasswordRecord& record);
// The password when answer is right, else nullopt.
std::optional<std::string> RecoverPassword(const PasswordRecord& record, const std::string& answer);

}  // namespace ombrel::engine
