/*
 * Shared helpers for the table tests. Rec builds and reads one record's bytes by field number,
 * using the table's layout for offsets and the null map. TableHarnessOf owns one database, one
 * cursor link and one TVelaDataManager, which it creates, opens, closes and reopens in that order
 * of use, and for the store double exposes the raw file bytes. IntStringTable and ErrorOf supply
 * the common two-field definition and a way to compare error texts.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/container/memory_plain_file_system.h"
#include "engine/table/byte_io.h"
#include "engine/table/vela_data_manager.h"
#include "memory_store_double.h"

namespace ombrel::engine::test {

// A record buffer of a table, filled field by field.
class Rec {
 public:
  // Starts from the table's new-record buffer, which the tests show is all NULL and carries the
  // next id.
  explicit Rec(const TVelaDataManager& table) : table_(table), bytes_(table.NewRecordBuffer()) {}
  // Copies recordSize bytes of an existing record, so edits reach the table only through
  // qvUpdateRecord.
  Rec(const TVelaDataManager& table, const char* record)
      : table_(table), bytes_(record, record + table.Layout().recordSize) {}

  Rec& Id(int32_t id) {
    table_bytes::PutInt32(bytes_.data() + table_.Layout().IdOffset(), id);
    return *this;
  }
  // Int and Float write 4 and 8 bytes, so the field's slot must be at least that wide.
  Rec& Int(int field, int32_t value) { return Put(field, &value, 4); }
  Rec& Float(int field, double value) { return Put(field, &value, 8); }
  Rec& Str(int field, const std::string& text) {
    std::vector<char> slot(static_cast<size_t>(table_.Fields()[static_cast<size_t>(field)].size), 0);
    // Copies at most size - 1 bytes, so the zero byte that GetStr stops at always remains: a
    // 21-byte slot keeps 20 characters of a longer text.
    std::memcpy(slot.data(), text.data(), std::min(text.size(), slot.size() - 1));
    return Put(field, slot.data(), slot.size());
  }
  Rec& Null(int field) {
    Slot(field, nullptr, 0);
    // The null bit of field f is bit f % 8 of byte nullMapOffset + f / 8; field 9, for example, is
    // bit 1 of the second byte.
    bytes_[NullByte(field)] |= static_cast<char>(1 << (field % 8));
    return *this;
  }

  int32_t GetId() const { return table_bytes::GetInt32(bytes_.data() + table_.Layout().IdOffset()); }
  int32_t GetInt(int field) const { return table_bytes::GetInt32(At(field)); }
  double GetFloat(int field) const { return table_bytes::GetDouble(At(field)); }
  // Reads up to the first zero byte in the slot.
  std::string GetStr(int field) const { return std::string(At(field)); }
  bool IsNull(int field) const { return (bytes_[NullByte(field)] >> (field % 8)) & 1; }
  const char* data() const { return bytes_.data(); }

 private:
  size_t NullByte(int field) const { return static_cast<size_t>(table_.Layout().nullMapOffset + field / 8); }
  const char* At(int field) const { return bytes_.data() + table_.Layout().fieldOffsets[static_cast<size_t>(field)]; }
  void Slot(int field, const void* value, size_t size) {
    char* at = bytes_.data() + table_.Layout().fieldOffsets[static_cast<size_t>(field)];
    // Zeroes the whole field width first, so a shorter value leaves none of the old bytes behind.
    std::memset(at, 0, static_cast<size_t>(table_.Fields()[static_cast<size_t>(field)].size));
    if (size > 0) std::memcpy(at, value, size);
  }
  Rec& Put(int field, const void* value, size_t size) {
    Slot(field, value, size);
    // Clears the field's null bit, the reverse of Null.
    bytes_[NullByte(field)] &= static_cast<char>(~(1 << (field % 8)));
    return *this;
  }

  // A reference: a Rec must not outlive the table it reads its layout from.
  const TVelaDataManager& table_;
  std::vector<char> bytes_;
};

// The database manager stand-in over the engine's own memory store, for
// tests that need neither the bytes nor the write counts of the double.
class MemoryDatabase : public TTableStoreSource {
 public:
  // Every store kind maps to the one memory store.
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return &store; }
  TMemoryPlainFileSystem store{"memory"};
};

// A database with one table, opened through a cursor link. Database is
// DatabaseStandIn (the store double: Bytes) or MemoryDatabase.
template <typename Database>
class TableHarnessOf {
 public:
  // The default name "T" gives the "T.dat" and "T.idx" files the tests look for.
  explicit TableHarnessOf(std::string name = "T") : name_(std::move(name)) {}

  // A separate manager creates the files. Open then builds the manager that stays open.
  void Create(const TTableCreateParams& params) {
    TVelaDataManager creator(name_, &db);
    creator.CreateTable(params, &link);
  }
  // Opens the table: returns ConnectDataset's result.
  int Open() {
    // Each Open builds a new manager. On a nonzero result table is reset, so T() may only be
    // called after a successful Open.
    table = std::make_unique<TVelaDataManager>(name_, &db);
    int result = table->ConnectDataset(&link);
    if (result != 0) table.reset();
    return result;
  }
  void Close() {
    // Does nothing when no table is open.
    if (table) table->DisconnectDataset(&link);
    table.reset();
  }
  void Reopen() {
    Close();
    // A failed ASSERT only leaves Reopen, so callers check HasFatalFailure afterwards.
    ASSERT_EQ(Open(), 0);
  }
  // Compiles only for a Database whose store has Bytes; as a member of a class template, it is
  // only instantiated when a test calls it.
  std::vector<char>& Bytes(const std::string& ext) { return db.store.Bytes(name_ + ext); }
  TVelaDataManager& T() { return *table; }

  Database db;
  TDatasetLink link;
  std::unique_ptr<TVelaDataManager> table;

 private:
  std::string name_;
};

using TableHarness = TableHarnessOf<DatabaseStandIn>;

// Two fields and no indexes: integer A and 20-character string B, the layout whose offsets the
// storage tests hard-code.
inline TTableCreateParams IntStringTable() {
  TTableCreateParams params;
  params.fields = {{"A", ftInteger, 0, false}, {"B", ftString, 20, false}};
  return params;
}

// The text of the error action raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace ombrel::engine::test
