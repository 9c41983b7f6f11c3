#pragma once

namespace ombrel::engine {

// Filter options, combined as bits: bit 0 compares strings without regard to
// case, bit 1 turns off the partial comparison of quoted strings.
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;

}  // namespace ombrel::engine
