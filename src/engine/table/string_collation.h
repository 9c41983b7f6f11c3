#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace ombrel::engine {

// The engine's comparison of ftString and ftWideString keys.
//
// Every byte value 0..255 (read as Windows-1252) gets a rank: the number of
// byte values whose one-character text sorts before it under the locale's
// collation. When the ranks are a permutation of 0..255, texts compare byte by
// byte on ranks (ignoring case: differing ranks are compared again after both
// went through the locale's upper-case mapping in rank space). When two byte
// values share a rank, the locale's full comparison (ICU) is used instead.
// For a Turkish locale the ranks are a fixed permutation built from the
// locale's order (ties broken by byte value).
//
// One instance serves the whole engine; the application sets its locale
// (default "fr_FR") before tables are opened.
class TStringCollation {
 public:
  static TStringCollation& Instance();

  // Rebuilds the ranks for an ICU locale name such as "fr_FR". Raises
  // EngineError when ICU cannot open a collator for it.
  void SetLocale(const std::string& locale);
  const std::string& Locale() const { return locale_; }
  bool UsesRanks() const { return ranksArePermutation_; }

  // Zero-terminated Windows-1252 texts of at most maxLen bytes each; only the
  // first `chars` characters count when chars >= 0. Negative when a sorts first.
  int Compare(const char* a, const char* b, int maxLen, bool ignoreCase, int chars = -1) const;
  // A summary of a text's first three characters at the primary level, or 0
  // when they cannot be summed up (a character that is ignorable, part of a
  // contraction or of an expansion). Two texts with different non-zero hints
  // compare as their hints do, with or without regard to case.
  uint32_t TextHint(const char* text, int maxLen) const;
  // The locale's full comparison of two such texts, with no shortcut.
  int CompareLocale(const char* a, const char* b, int maxLen, bool ignoreCase) const;
  // Zero-terminated UTF-16 texts (unaligned bytes) of at most maxUnits units.
  int CompareWide(const char* a, const char* b, int maxUnits, bool ignoreCase, int chars = -1) const;

  ~TStringCollation();
  TStringCollation(const TStringCollation&) = delete;
  TStringCollation& operator=(const TStringCollation&) = delete;

 private:
  TStringCollation();
  int CompareUnicode(const char16_t* a, int na, const char16_t* b, int nb, bool ignoreCase) const;
  void BuildRanks();
  void BuildShortcut();

  struct Collators;
  std::string locale_;
  std::unique_ptr<Collators> collators_;  // ICU collators: full strength and case-blind
  std::array<uint8_t, 256> rank_{};       // byte value -> rank
  std::array<uint8_t, 256> upperRank_{};  // rank -> rank of its upper-case byte
  bool ranksArePermutation_ = false;
  // For the locale comparison's shortcut: a byte is decisive when its
  // character has one primary weight of its own (not ignorable, not part of
  // a contraction or an expansion); two texts that first differ at two
  // decisive bytes of different primary ranks are ordered by those ranks,
  // as the full comparison would order them.
  std::array<int16_t, 256> primaryRank_{};
  std::array<bool, 256> decisive_{};
  std::array<bool, 256> starter_{};       // begins a contraction of the locale
  int longestContraction_ = 0;            // characters
};

// Windows-1252 byte to its Unicode code unit (unmapped bytes keep their value).
char16_t Cp1252ToUnicode(uint8_t byte);

}  // namespace ombrel::engine
