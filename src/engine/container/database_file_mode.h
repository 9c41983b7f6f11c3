#pragma once

namespace ombrel::engine {

// Page geometry of a new database file.
enum TDatabaseFileMode { dfmCompact, dfmNormal, dfmLarge };

struct PageGeometry {
  int pageSize;
  int extentPageCount;
};

// dfmCompact 544 / 2, dfmNormal 4096 / 8, dfmLarge 8192 / 16.
inline PageGeometry GeometryOf(TDatabaseFileMode mode) {
  switch (mode) {
    case dfmCompact:
      return {544, 2};
    case dfmLarge:
      return {8192, 16};
    default:
      return {4096, 8};
  }
}

}  // namespace ombrel::engine
