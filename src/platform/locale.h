#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ombrel::platform {

// Locale-aware case conversion and comparison of UTF-8 texts (ICU).
// Comparisons are const and may be called from any thread.
class Locale {
 public:
  // name: an ICU locale name such as "fr_FR" or "fr_CA".
  explicit Locale(const std::string& name);
  ~Locale();
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;

  // The locale of the process, made once from UserLocaleName().
  static const Locale& User();
  // The user's locale (LC_ALL, then LC_COLLATE, then LANG) when its language
  // is French, otherwise "fr_FR".
  static std::string UserLocaleName();

  const std::string& name() const { return name_; }
  std::string Upper(std::string_view text) const;
  std::string Lower(std::string_view text) const;
  // Negative, zero or positive as a sorts before, with or after b.
  int Compare(std::string_view a, std::string_view b) const;
  // As Compare, letters of different case being equal.
  int CompareNoCase(std::string_view a, std::string_view b) const;

 private:
  struct Collators;  // the ICU collators, kept out of this header

  std::string name_;
  std::unique_ptr<Collators> collators_;
};

}  // namespace ombrel::platform
