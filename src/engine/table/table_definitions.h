#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/container/abstract_plain_file_system.h"
#include "engine/table/table_format.h"

namespace ombrel::engine {

// A field as the creating cursor defines it (size: declared size for
// ftString, ftBytes and ftWideString; ignored otherwise).
struct TFieldDef {
  std::string name;
  int type = ftUnknown;
  int32_t size = 0;
  bool required = false;
};

// An index as the creating cursor defines it. Field lists are split at
// commas and semicolons.
struct TIndexDef {
  std::string name;
  std::string fields;
  std::string descFields;
  std::string caseInsFields;
  uint8_t options = 0;
};

// What CreateTable needs besides the definitions (from the creating cursor).
struct TTableCreateParams {
  std::vector<TFieldDef> fields;
  std::vector<TIndexDef> indexes;
  int32_t cacheSize = 1000;
  bool autoIndexes = false;
  bool encrypted = false;
  TCompressionLevel compression = clNone;
  int32_t blobBlockSize = 512;
};

// What table storage knows of one attached cursor. The storage may set
// readOnly (a read-only table makes its cursors read-only).
struct TDatasetLink {
  bool readOnly = false;
  bool inMemory = false;
  bool temporary = false;
  std::string password;
  int32_t cacheSize = 1000;  // records; -1 for pages of 1000 records
  bool caching = true;
  // Told of index building (percent done, start, finish) when set.
  std::function<void(double percentDone, bool start, bool finish)> buildProgress;
};

// The database manager as table storage sees it: the store of a kind
// (0 the database's own kind, 3 memory, 4 temporary).
class TTableStoreSource {
 public:
  virtual ~TTableStoreSource() = default;
  virtual TAbstractPlainFileSystem* GetStoreHandle(int kind) = 0;
};

}  // namespace ombrel::engine
