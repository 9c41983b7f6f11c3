/*
 * Implements text comparison under an ICU collation, for single-byte and 16-bit texts, with
 * single-byte text turned into UTF-16 through Cp1252ToUnicode. SetLocale opens a full-strength and
 * a case-blind secondary-strength collator. BuildRanks and BuildShortcut then fill per-byte
 * tables: a rank, a case-folded rank, a primary rank, and flags for bytes whose primary weight
 * alone can decide an order. Compare uses these tables where they suffice and falls back to ICU
 * otherwise, while TextHint packs the primary ranks of up to three bytes into an index summary.
 */
#include "engine/table/string_collation.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

namespace {

constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int Sign(int v) { return (v > 0) - (v < 0); }

char16_t ToUnit(uint8_t byte);

// Converts at most `limit` bytes up to the terminating zero.
int ToUnicode(const char* text, int limit, char16_t* out) {
  // Stops at a zero byte or after limit bytes; the count returned is the length passed to ICU.
  int n = 0;
  while (n < limit && text[n] != 0) {
    out[n] = ToUnit(static_cast<uint8_t>(text[n]));
    ++n;
  }
  return n;
}

}  // namespace

// Bytes 0x80 to 0x9F take their unit from kHigh; every other byte is its own unit.
char16_t Cp1252ToUnicode(uint8_t byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte; }

namespace {

struct UnicodeTable {
  char16_t units[256];
  UnicodeTable() {
    for (int b = 0; b < 256; ++b) units[b] = Cp1252ToUnicode(static_cast<uint8_t>(b));
  }
};

// Built once at static initialisation, so ToUnit is a table lookup.
const UnicodeTable kUnicode;

}  // namespace

namespace {
char16_t ToUnit(uint8_t byte) { return kUnicode.units[byte]; }

// Whether the character's collation elements carry exactly one primary
// weight, in the first element (an accented letter: its letter's primary
// followed by secondary-only elements).
bool OnePrimary(const UCollator* collator, char16_t u) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationElements* elements = ucol_openElements(collator, &u, 1, &status);
  if (U_FAILURE(status)) return false;
  int primaries = 0;
  bool firstHasPrimary = false;
  bool first = true;
  // Counts the elements with a non-zero primary weight. A character that expands to two primaries,
  // or that begins with a secondary-only element, fails.
  for (int32_t ce = ucol_next(elements, &status); ce != UCOL_NULLORDER && U_SUCCESS(status);
       ce = ucol_next(elements, &status)) {
    bool primary = ucol_primaryOrder(ce) != 0;
    if (first) firstHasPrimary = primary;
    first = false;
    if (primary) ++primaries;
  }
  ucol_closeElements(elements);
  return U_SUCCESS(status) && primaries == 1 && firstHasPrimary;
}
}  // namespace

struct TStringCollation::Collators {
  UCollator* full = nullptr;
  UCollator* caseBlind = nullptr;
  ~Collators() {
    if (full) ucol_close(full);
    if (caseBlind) ucol_close(caseBlind);
  }
};

TStringCollation& TStringCollation::Instance() {
  // A function-local static, built on first use with the constructor's default locale.
  static TStringCollation instance;
  return instance;
}

TStringCollation::TStringCollation() { SetLocale("fr_FR"); }

TStringCollation::~TStringCollation() = default;

void TStringCollation::SetLocale(const std::string& locale) {
  // Both collators are opened before anything is replaced, so a failing locale throws with the
  // previous collators and tables unchanged.
  auto collators = std::make_unique<Collators>();
  UErrorCode status = U_ZERO_ERROR;
  collators->full = ucol_open(locale.c_str(), &status);
  UErrorCode status2 = U_ZERO_ERROR;
  collators->caseBlind = ucol_open(locale.c_str(), &status2);
  if (U_FAILURE(status) || U_FAILURE(status2))
    throw EngineError("TStringCollation.SetLocale - no collation for locale \"" + locale + "\"");
  // Secondary strength ignores differences of case but keeps accents.
  ucol_setStrength(collators->caseBlind, UCOL_SECONDARY);
  collators_ = std::move(collators);
  locale_ = locale;
  // BuildRanks and BuildShortcut read collators_ and locale_, so they must run after both are set.
  BuildRanks();
  BuildShortcut();
}

void TStringCollation::BuildShortcut() {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* primary = ucol_open(locale_.c_str(), &status);
  if (U_FAILURE(status)) throw EngineError("TStringCollation.SetLocale - no collation for locale \"" + locale_ + "\"");
  ucol_setStrength(primary, UCOL_PRIMARY);
  USet* contractions = uset_openEmpty();
  status = U_ZERO_ERROR;
  // Gathers the strings that begin contractions in the full collator. A byte whose character
  // starts or sits inside one can change how its neighbours order, so that byte is never decisive.
  ucol_getContractionsAndExpansions(collators_->full, contractions, nullptr, true, &status);
  std::array<bool, 256> starts{};
  std::array<bool, 256> continues{};  // found after the first character of a contraction
  longestContraction_ = 0;
  UChar text[64];
  for (int32_t i = 0; i < uset_getItemCount(contractions); ++i) {
    UChar32 start, end;
    UErrorCode itemStatus = U_ZERO_ERROR;
    // uset_getItem gives a string's length for a string item, or 0 for a code point range
    // start..end; the test below handles both.
    int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &itemStatus);
    longestContraction_ = std::max(longestContraction_, static_cast<int>(length));
    for (int b = 0; b < 256; ++b) {
      char16_t u = Cp1252ToUnicode(static_cast<uint8_t>(b));
      if ((length > 0 && text[0] == u) || (length == 0 && u >= start && u <= end)) starts[static_cast<size_t>(b)] = true;
      for (int32_t k = 1; k < length; ++k)
        if (text[k] == u) continues[static_cast<size_t>(b)] = true;
    }
  }
  // A character equal to the empty string at primary strength has no primary weight.
  auto ignorable = [&](char16_t u) { return ucol_strcoll(primary, &u, 1, nullptr, 0) == UCOL_EQUAL; };
  for (int b = 0; b < 256; ++b) {
    char16_t u = Cp1252ToUnicode(static_cast<uint8_t>(b));
    // A decisive byte's character alone sets the primary order: it is non-zero, in no contraction,
    // not ignorable, and has one primary weight, in its first element.
    decisive_[static_cast<size_t>(b)] = b != 0 && U_SUCCESS(status) && !starts[static_cast<size_t>(b)] &&
                                        !continues[static_cast<size_t>(b)] && !uset_contains(contractions, u) &&
                                        !ignorable(u) && OnePrimary(collators_->full, u);
    int rank = 0;
    // The primary rank counts the non-zero bytes strictly below at primary strength, so bytes
    // equal at that level (a letter and its capital) share a rank; byte 0 gets -1, below every
    // rank.
    for (int c = 1; c < 256; ++c) {
      char16_t v = Cp1252ToUnicode(static_cast<uint8_t>(c));
      if (ucol_strcoll(primary, &v, 1, &u, 1) == UCOL_LESS) ++rank;
    }
    primaryRank_[static_cast<size_t>(b)] = static_cast<int16_t>(b == 0 ? -1 : rank);
  }
  starter_ = starts;
  uset_close(contractions);
  ucol_close(primary);
}

void TStringCollation::BuildRanks() {
  // Byte 0 becomes the empty string, so it sorts before every character.
  auto one = [&](int b, char16_t* out) { out[0] = Cp1252ToUnicode(static_cast<uint8_t>(b)); return b == 0 ? 0 : 1; };
  auto less = [&](int x, int y) {
    char16_t cx[1], cy[1];
    int nx = one(x, cx), ny = one(y, cy);
    return ucol_strcoll(collators_->full, cx, nx, cy, ny) == UCOL_LESS;
  };
  // For a locale beginning with "tr", ranks are positions after a stable sort, with ties kept in
  // byte order; the table is accepted as a permutation only when byte 0 comes first.
  bool turkish = locale_.rfind("tr", 0) == 0;
  if (turkish) {
    std::vector<int> order(256);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), less);
    for (int i = 0; i < 256; ++i) rank_[static_cast<size_t>(order[static_cast<size_t>(i)])] = static_cast<uint8_t>(i);
    ranksArePermutation_ = rank_[0] == 0;
  } else {
    // Otherwise each rank counts the bytes strictly below; a tie gives two bytes the same rank and
    // sends Compare to the slower path.
    std::array<bool, 256> used{};
    ranksArePermutation_ = true;
    for (int b = 0; b < 256; ++b) {
      int r = 0;
      for (int c = 0; c < 256; ++c)
        if (c != b && less(c, b)) ++r;
      rank_[static_cast<size_t>(b)] = static_cast<uint8_t>(r);
      if (used[static_cast<size_t>(r)]) ranksArePermutation_ = false;
      used[static_cast<size_t>(r)] = true;
    }
  }
  for (int b = 0; b < 256; ++b) {
    // upperRank_ maps a byte's rank to the rank of the byte holding its uppercase character; a
    // byte with no such byte maps to its own rank.
    UChar32 upper = u_toupper(Cp1252ToUnicode(static_cast<uint8_t>(b)));
    int upperByte = b;
    for (int c = 0; c < 256; ++c)
      if (Cp1252ToUnicode(static_cast<uint8_t>(c)) == upper) upperByte = c;
    upperRank_[rank_[static_cast<size_t>(b)]] = rank_[static_cast<size_t>(upperByte)];
  }
}

int TStringCollation::CompareUnicode(const char16_t* a, int na, const char16_t* b, int nb, bool ignoreCase) const {
  UCollator* c = ignoreCase ? collators_->caseBlind : collators_->full;
  return static_cast<int>(ucol_strcoll(c, reinterpret_cast<const UChar*>(a), na, reinterpret_cast<const UChar*>(b), nb));
}

int TStringCollation::Compare(const char* a, const char* b, int maxLen, bool ignoreCase, int chars) const {
  int limit = chars >= 0 ? std::min(chars, maxLen) : maxLen;
  // With a permutation, bytes compare by rank. Under ignoreCase, differing ranks fold to their
  // uppercase ranks and, when those match, the scan goes on; a shared zero byte ends both texts as
  // equal.
  if (ranksArePermutation_) {
    for (int i = 0; i < limit; ++i) {
      uint8_t ra = rank_[static_cast<uint8_t>(a[i])];
      uint8_t rb = rank_[static_cast<uint8_t>(b[i])];
      if (ra != rb) {
        if (ignoreCase) {
          ra = upperRank_[ra];
          rb = upperRank_[rb];
          if (ra == rb) continue;
        }
        return ra < rb ? -1 : 1;
      }
      if (a[i] == 0) return 0;
    }
    return 0;
  }
  int same = 0;  // byte-identical texts are equal under any collation
  while (same < limit && a[same] == b[same] && a[same] != 0) ++same;
  // Equal through limit, or both ended together, means equal.
  if (same == limit || a[same] == b[same]) return 0;
  auto x = static_cast<uint8_t>(a[same]);
  auto y = static_cast<uint8_t>(b[same]);
  bool afterStarter = false;
  // The differing byte may belong to a contraction begun up to longestContraction_ - 1 bytes
  // earlier, and then the shortcut is not used.
  for (int k = std::max(0, same - longestContraction_ + 1); k < same; ++k)
    afterStarter = afterStarter || starter_[static_cast<uint8_t>(a[k])];
  // A primary difference outranks any secondary or tertiary one at either strength, so two
  // decisive or ended bytes with different primary ranks settle the order.
  if (!afterStarter && (x == 0 || decisive_[x]) && (y == 0 || decisive_[y]) && primaryRank_[x] != primaryRank_[y])
    return primaryRank_[x] < primaryRank_[y] ? -1 : 1;
  char16_t ua[1024], ub[1024];
  std::vector<char16_t> big;
  // Texts over 1024 bytes use one heap buffer, with a and b taking limit units each.
  if (limit > 1024) {
    big.resize(static_cast<size_t>(limit) * 2);
    int na = ToUnicode(a, limit, big.data());
    int nb = ToUnicode(b, limit, big.data() + limit);
    return Sign(CompareUnicode(big.data(), na, big.data() + limit, nb, ignoreCase));
  }
  int na = ToUnicode(a, limit, ua);
  int nb = ToUnicode(b, limit, ub);
  return Sign(CompareUnicode(ua, na, ub, nb, ignoreCase));
}

uint32_t TStringCollation::TextHint(const char* text, int maxLen) const {
  uint32_t value = 0;
  bool ended = false;
  // Three 10-bit slots, the first byte highest, so the hint orders like the primary ranks. Ranks
  // stay below 255, so rank + 2 fits. E.g. "ab" with ranks 30 and 31 gives (32 << 20) | (33 << 10)
  // | 1.
  for (int i = 0; i < 3; ++i) {
    uint32_t slot = 0;  // 0 after the end, 1 the end, 2.. the primary rank + 2
    if (!ended) {
      auto byte = i < maxLen ? static_cast<uint8_t>(text[i]) : uint8_t{0};
      if (byte == 0) {
        ended = true;
        slot = 1;
      } else {
        // A byte that is not decisive, or that starts a contraction, makes the hint unknown, 0.
        if (!decisive_[byte] || starter_[byte]) return 0;
        slot = static_cast<uint32_t>(primaryRank_[byte] + 2);
      }
    }
    value = (value << 10) | slot;
  }
  return value;
}

int TStringCollation::CompareLocale(const char* a, const char* b, int maxLen, bool ignoreCase) const {
  // One spare unit each; only na and nb units are compared.
  std::vector<char16_t> ua(static_cast<size_t>(maxLen) + 1), ub(static_cast<size_t>(maxLen) + 1);
  int na = ToUnicode(a, maxLen, ua.data());
  int nb = ToUnicode(b, maxLen, ub.data());
  return Sign(CompareUnicode(ua.data(), na, ub.data(), nb, ignoreCase));
}

int TStringCollation::CompareWide(const char* a, const char* b, int maxUnits, bool ignoreCase, int chars) const {
  int limit = chars >= 0 ? std::min(chars, maxUnits) : maxUnits;
  // At least one unit is allocated, so data() points to storage even when limit is 0.
  std::vector<char16_t> ua(static_cast<size_t>(std::max(limit, 1))), ub(static_cast<size_t>(std::max(limit, 1)));
  auto load = [&](const char* text, std::vector<char16_t>& out) {
    int n = 0;
    while (n < limit) {
      char16_t u;
      // memcpy reads each unit without needing the text to be aligned.
      std::memcpy(&u, text + 2 * n, 2);
      if (u == 0) break;
      out[static_cast<size_t>(n++)] = u;
    }
    return n;
  };
  int na = load(a, ua);
  int nb = load(b, ub);
  return Sign(CompareUnicode(ua.data(), na, ub.data(), nb, ignoreCase));
}

}  // namespace ombrel::engine
