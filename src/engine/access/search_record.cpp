/*
 * Provides the default text orderings of TSearchFields: code units compared as unsigned values,
 * with optional folding of ASCII A–Z only.
 */
#include "engine/access/search_record.h"

#include <type_traits>

namespace ombrel::engine {
namespace {

template <typename Char>
Char Fold(Char c, bool caseInsensitive) {
  // Only A–Z are folded; every other unit compares as stored.
  return caseInsensitive && c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

// When one text is a prefix of the other, the shorter sorts first: "ab" against "abc" gives -1.
// Bytes of 0x80 and above sort after ASCII.
template <typename Text>
int CompareUnits(const Text& a, const Text& b, bool caseInsensitive) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    using Unit = std::make_unsigned_t<typename Text::value_type>;
    const auto x = static_cast<Unit>(Fold(a[i], caseInsensitive));
    const auto y = static_cast<Unit>(Fold(b[i], caseInsensitive));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int TSearchFields::CompareText(const std::string& a, const std::string& b, bool caseInsensitive) const {
  return CompareUnits(a, b, caseInsensitive);
}

int TSearchFields::CompareWideText(const std::u16string& a, const std::u16string& b, bool caseInsensitive) const {
  return CompareUnits(a, b, caseInsensitive);
}

}  // namespace ombrel::engine
