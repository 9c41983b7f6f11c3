/*
 * Wraps ICU for case mapping and collation of UTF-8 text under one locale name. Each Locale builds
 * two collators up front, one that tells case apart and one that does not. The comparisons convert
 * both arguments to ICU strings and reduce the collator's answer to -1, 0 or 1. UserLocaleName
 * picks that name from the environment, and User() keeps one instance for the whole process.
 */
#include "platform/locale.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <cstdlib>

namespace ombrel::platform {
namespace {

constexpr const char* kFallback = "fr_FR";

// When the named collator cannot be created, a French one is tried instead, and the requested
// strength is set on whichever one results.
std::unique_ptr<icu::Collator> MakeCollator(const std::string& name,
                                            icu::Collator::ECollationStrength strength) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale(name.c_str()), status));
  if (U_FAILURE(status) || !collator) {
    status = U_ZERO_ERROR;
    collator.reset(icu::Collator::createInstance(icu::Locale(kFallback), status));
  }
  if (collator) collator->setStrength(strength);
  return collator;
}

icu::UnicodeString FromUtf8(std::string_view text) {
  // The length is narrowed to ICU's int32_t, the string length type ICU uses.
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

int Sign(UCollationResult result) {
  return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

}  // namespace

struct Locale::Collators {
  // Tertiary strength tells "a" from "A" as well as "e" from "é".
  std::unique_ptr<icu::Collator> exact;     // tertiary strength
  // Secondary strength makes "a" and "A" equal but still tells "e" from "é".
  std::unique_ptr<icu::Collator> caseless;  // secondary strength
};

Locale::Locale(const std::string& name)
    : name_(name),
      collators_(new Collators{MakeCollator(name, icu::Collator::TERTIARY),
                               MakeCollator(name, icu::Collator::SECONDARY)}) {}

Locale::~Locale() = default;

const Locale& Locale::User() {
  // A function-local static is built on the first call only, and C++ makes that first construction
  // thread-safe.
  static const Locale user(UserLocaleName());
  return user;
}

std::string Locale::UserLocaleName() {
  // The first variable that is set and non-empty decides alone. With LC_ALL unset and
  // LC_COLLATE="en_US.UTF-8", the result is "fr_FR" without LANG being looked at.
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    std::string name(value);
    // Drops the codeset and modifier: "fr_CA.UTF-8" gives "fr_CA", and "fr_BE@euro" gives "fr_BE".
    name = name.substr(0, name.find_first_of(".@"));
    if (name == "fr" || name.rfind("fr_", 0) == 0) return name;
    return kFallback;
  }
  return kFallback;
}

std::string Locale::Upper(std::string_view text) const {
  // Case mapping follows the locale's own rules, not the collators.
  return ToUtf8(FromUtf8(text).toUpper(icu::Locale(name_.c_str())));
}

std::string Locale::Lower(std::string_view text) const {
  return ToUtf8(FromUtf8(text).toLower(icu::Locale(name_.c_str())));
}

int Locale::Compare(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  return Sign(collators_->exact->compare(FromUtf8(a), FromUtf8(b), status));
}

int Locale::CompareNoCase(std::string_view a, std::string_view b) const {
  UErrorCode status = U_ZERO_ERROR;
  return Sign(collators_->caseless->compare(FromUtf8(a), FromUtf8(b), status));
}

}  // namespace ombrel::platform
