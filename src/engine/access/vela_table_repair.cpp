#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "engine/access/field.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_session.h"
#include "engine/access/vela_table.h"
#include "engine/access/wide_string_field.h"
#include "engine/container/engine_error.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::engine {
namespace {

constexpr int kRepairProgress = 3;
constexpr size_t kMaxDefNameLength = 253;

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

std::string Cut(const std::string& name) { return name.substr(0, std::min(name.size(), kMaxDefNameLength)); }

// Assigns source's value to target by the source's type. BLOB values are
// copied whole through streams.
void AssignValue(TVelaTable& table, TField& target, TVelaTable& work, TField& source) {
  switch (source.DataType()) {
    case ftString: target.SetAsString(source.AsString()); break;
    case ftSmallint:
    case ftInteger:
    case ftWord: target.SetAsInteger(source.AsInteger()); break;
    case ftBoolean: target.SetAsBoolean(source.AsBoolean()); break;
    case ftFloat:
    case ftCurrency:
    case ftBCD: target.SetAsFloat(source.AsFloat()); break;
    case ftDate:
    case ftTime:
    case ftDateTime: target.SetAsDateTime(source.AsDateTime()); break;
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo: {
      std::vector<char> data = work.CreateBlobStream(source, bmRead)->ReadAll();
      auto stream = table.CreateBlobStream(target, bmWrite);
      if (!data.empty()) stream->Write(data.data(), static_cast<int64_t>(data.size()));
      break;
    }
    case ftWideString: {
      auto* from = dynamic_cast<TWideStringField*>(&source);
      auto* to = dynamic_cast<TWideStringField*>(&target);
      if (from != nullptr && to != nullptr) to->SetAsWideString(from->AsWideString());
      break;
    }
    case ftLargeint: target.SetAsLargeInt(source.AsLargeInt()); break;
    default: break;  // the stored record image already holds the value
  }
}

// A value that cannot be assigned leaves the field empty: a BLOB emptied, any
// other field NULL.
void ClearValue(TVelaTable& table, TField& target) {
  try {
    if (IsBlobType(target.DataType())) {
      table.CreateBlobStream(target, bmWrite);
    } else {
      target.Clear();
    }
  } catch (const std::exception&) {
    // The record goes on with whatever the image holds; a bad value then
    // shows at post time.
  }
}

}  // namespace

std::string TVelaTable::FreeBackupName() {
  TVelaTable probe;
  probe.SetSessionName(SessionName());
  if (!DatabaseName().empty()) {
    probe.SetDatabaseName(DatabaseName());
  } else {
    probe.SetDatabaseFileName(DatabaseFileName());
  }
  probe.SetInMemory(InMemory());
  std::string name = TableName() + "_backup";
  probe.SetTableName(name);
  for (int n = 0; probe.Exists(); ++n) {
    name = TableName() + "_backup" + std::to_string(n);
    probe.SetTableName(name);
  }
  return name;
}

void TVelaTable::PrepareRepairCursor(TVelaTable& work, const std::string& backupName) {
  work.SetSessionName(SessionName());
  if (!DatabaseName().empty()) {
    work.SetDatabaseName(DatabaseName());
  } else {
    work.SetDatabaseFileName(DatabaseFileName());
  }
  work.SetInMemory(InMemory());
  work.SetPassword(Password());
  work.StoreDefs = true;
  work.SetTableName(backupName);
  work.SetRepairOpen(true);
}

void TVelaTable::CopyStructureFrom(TVelaTable& work) {
  FieldDefs().Clear();
  for (int i = 0; i < work.FieldDefs().Count(); ++i) {
    const TFieldDefEntry& def = work.FieldDefs()[i];
    FieldDefs().Add(Cut(def.name), def.dataType, def.size, def.required);
  }
  CreateIndexDefs.clear();
  for (const TIndexDef& index : work.IndexDefs()) {
    if (!index.name.empty() && index.name[0] == '@') continue;
    TIndexDef copy = index;
    copy.name = Cut(copy.name);
    CreateIndexDefs.push_back(copy);
  }
  TVelaDataManager* storage = work.DataManager();
  BLOBCompression = static_cast<TCompressionLevel>(storage->Header().compression);
  BLOBBlockSize = storage->HasBlobs() ? storage->Blobs().BlockSize() : work.BLOBBlockSize;
  if (BLOBBlockSize < 1) BLOBBlockSize = 512;
  encrypted_ = storage->GetEncrypted();
  SetPassword(work.Password());
}

// Copies the work cursor's current record into a new record of this table
// under id. Returns false when the record could not be stored.
bool TVelaTable::CopyRepairedRecord(TVelaTable& work, int32_t id) {
  Insert();
  try {
    CopyRecordImage(work, id);
    for (int i = 0; i < work.Fields().Count(); ++i) {
      TField& source = work.Fields()[i];
      if (source.FieldKind() != fkData || source.DataType() == ftAutoInc) continue;
      if (FieldDefs().Find(source.FieldName()) == nullptr) continue;
      TField* target = FindField(source.FieldName());
      if (target == nullptr || source.IsNull()) continue;
      try {
        AssignValue(*this, *target, work, source);
      } catch (const std::exception&) {
        ClearValue(*this, *target);
      }
    }
    DataManager()->SetHighestAutoInc(id - 1);
    Post();
    return true;
  } catch (const std::exception&) {
    Cancel();
    return false;
  }
}

bool TVelaTable::RepairTable(std::string& log) {
  std::lock_guard lock(SessionLock());
  if (Active()) Fail("Error in TVelaDataset.InternalRepairTable - table is opened.");
  if (!Exists()) Fail("Error in TVelaDataset.InternalRepairTable - table \"" + TableName() + "\" does not exist.");
  HoldDatabase(hrOpen);
  const bool busy = TableUsedByOthers();
  ReleaseDatabase(hrOpen);
  if (busy) Fail("TVelaDataSet.InternalRepairTable - Table is busy, table " + TableName());

  log.clear();
  const std::string backupName = FreeBackupName();
  TVelaTable work;
  PrepareRepairCursor(work, backupName);
  const std::string ownName = TableName();
  try {
    RenameTable(backupName);
  } catch (const std::exception&) {
    SetTableName(ownName);
    Fail("Error in TVelaDataset.RepairTable - can not rename table.");
  }
  SetTableName(ownName);
  // Gives the backup its own name back (the old data was not touched).
  auto restoreBackup = [&] {
    SetTableName(backupName);
    try {
      RenameTable(ownName, true);
    } catch (const std::exception&) {
      SetTableName(ownName);
      throw;
    }
  };

  try {
    work.Open();
  } catch (const std::exception&) {
    work.SetRepairOpen(false);
    restoreBackup();
    log += "Error in TVelaDataset.RepairTable - can not open table:" + ownName;
    return false;
  }
  try {
    CopyStructureFrom(work);
    autoIndexes_ = work.AutoIndexes();
    CreateTable();
    Open();
  } catch (const std::exception&) {
    Close();
    work.Close();
    restoreBackup();
    Fail("Error in TVelaDataset.RepairTable - invalid table structure.");
  }

  bool failed = false;
  try {
    work.SetIndexName("");
    work.First();
    const int count = work.RecordCount();
    int32_t largest = 0;
    for (int n = 1; n <= count; ++n) {
      try {
        work.SetRecNo(n);
        largest = std::max(largest, work.ActiveRecordId());
      } catch (const std::exception&) {
        // An unreadable record is reported in the second pass.
      }
    }
    std::unordered_set<int32_t> given;
    double percent = 0;
    for (int n = 1; n <= count; ++n) {
      if (OnProgress) OnProgress(*this, percent, kRepairProgress);
      bool stored = false;
      try {
        work.SetRecNo(n);
        int32_t id = work.ActiveRecordId();
        if (id <= 0 || given.contains(id)) id = ++largest;
        given.insert(id);
        stored = CopyRepairedRecord(work, id);
      } catch (const std::exception&) {
        stored = false;
      }
      if (!stored) {
        failed = true;
        log += "Error in TVelaTable.RepairTable - error while saving data. Invalid record #" + std::to_string(n) +
               "\r\n";
      }
      percent += 100.0 / count;
    }
    DataManager()->SetHighestAutoInc(largest);
    work.Close();
  } catch (...) {
    work.Close();
    Close();
    throw;
  }
  if (!failed) {
    work.DeleteTable();
  } else {
    log += "Errors occured while repairing table. Original table is copied as \"" + backupName + "\"";
  }
  Close();
  if (OnProgress) OnProgress(*this, 100, kRepairProgress);
  return !failed;
}

}  // namespace ombrel::engine
