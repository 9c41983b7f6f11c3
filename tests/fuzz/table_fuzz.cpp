// Opens a table made of arbitrary ".dat", ".idx", ".bif" and ".bdf" bytes in
// a memory store, reads every record, every index and every BLOB value, runs
// the table check, changes one record and closes. Engine errors are
// expected; crashes and sanitizer reports are not.
//
// Input: four little-endian uint16 lengths (".dat", ".idx", ".bif", ".bdf";
// each cut to what is left), then the four files' bytes in that order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/container/engine_error.h"
#include "engine/container/memory_plain_file_system.h"
#include "engine/table/table_check.h"
#include "engine/table/vela_data_manager.h"

namespace {

using namespace ombrel::engine;

class MemorySource : public TTableStoreSource {
 public:
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return &store; }
  TMemoryPlainFileSystem store{"fuzz"};
};

void Put(TAbstractPlainFileSystem& store, const char* name, const uint8_t* data, size_t size) {
  TAbstractFile* file = store.OpenFile(name, true, false, false);
  if (size > 0) file->Write(data, static_cast<int64_t>(size));
  store.CloseFile(file);
}

void Walk(TVelaDataManager& table) {
  std::vector<char> value;
  for (int32_t r = 0; r < table.RecordCount(); ++r) {
    table.GetRecord(r);
    for (size_t f = 0; f < table.Fields().size(); ++f) {
      if (!IsBlobType(table.Fields()[f].type)) continue;
      try {
        table.ReadBLOBValue(value, static_cast<int>(f), r);
      } catch (const EngineError&) {
      }
    }
  }
  for (int i = 0; i < table.IndexCount(); ++i) table.IndexList(i);
  CheckTableConsistency(table);
}

void Change(TVelaDataManager& table) {
  if (table.IsReadOnly()) return;
  std::vector<char> record = table.NewRecordBuffer();
  table.qvAppendRecord(record.data(), 0);
  table.qvAddBLOBRecord();
  if (table.RecordCount() > 1) {
    table.qvDeleteBLOBRecord(0);
    table.qvDeleteRecord(0, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  size_t lengths[4];
  for (int i = 0; i < 4; ++i) lengths[i] = static_cast<size_t>(data[2 * i]) | static_cast<size_t>(data[2 * i + 1]) << 8;
  const uint8_t* at = data + 8;
  size_t left = size - 8;
  MemorySource source;
  const char* names[] = {"T.dat", "T.idx", "T.bif", "T.bdf"};
  for (int i = 0; i < 4; ++i) {
    size_t n = i == 3 ? left : std::min(lengths[i], left);
    Put(source.store, names[i], at, n);
    at += n;
    left -= n;
  }
  TDatasetLink link;
  link.password = "fuzz";
  link.inMemory = true;
  TVelaDataManager table("T", &source);
  try {
    if (table.ConnectDataset(&link) != 0) return 0;
    Walk(table);
    Change(table);
    Walk(table);
  } catch (const EngineError&) {
  }
  try {
    table.DisconnectDataset(&link);
  } catch (const EngineError&) {
  }
  return 0;
}
