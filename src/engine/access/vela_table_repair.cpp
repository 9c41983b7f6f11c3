// Table repair: the damaged table is renamed to a backup name and every
// record of it that makes sense is copied into the table made anew.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "engine/access/field.h"
#include "engine/access/stored_record_check.h"
#include "engine/access/vela_database.h"
#include "engine/access/vela_database_manager.h"
#include "engine/access/vela_session.h"
#include "engine/access/vela_table.h"
#include "engine/container/abstract_file.h"
#include "engine/container/damaged_copy.h"
#include "engine/container/engine_error.h"
#include "engine/table/byte_io.h"
#include "engine/table/vela_data_manager.h"
#include "platform/file.h"

namespace ombrel::engine {
namespace {

constexpr int kRepairProgress = 3;
constexpr size_t kMaxDefNameLength = 253;
constexpr char kEol[] = "\r\n";

[[noreturn]] void Fail(const std::string& message) { throw EngineError(message); }

std::string Cut(const std::string& name) { return name.substr(0, std::min(name.size(), kMaxDefNameLength)); }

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

// Gives record identifiers as the repair must: the record's own, unless it
// is 0 or below or was already given, then the largest so far + 1.
class IdentifierGiver {
 public:
  void Note(int32_t id) { largest_ = std::max(largest_, id); }
  int32_t Give(int32_t id) {
    if (id <= 0 || given_.contains(id)) id = ++largest_;
    given_.insert(id);
    return id;
  }
  int32_t Largest() const { return largest_; }

 private:
  int32_t largest_ = 0;
  std::unordered_set<int32_t> given_;
};

}  // namespace

// The records of the table under repair as they are taken over: what the
// damaged table holds (its field headers and record layout), the
// identifiers given, and what became of each record.
struct TVelaTable::RepairTally {
  RepairTally(const std::vector<TFieldHeader>& f, const TRecordLayout& l, bool e, TVelaDataManager* b)
      : fields(f), layout(l), encrypted(e), blobs(b) {}

  const std::vector<TFieldHeader>& fields;
  const TRecordLayout& layout;
  bool encrypted;
  TVelaDataManager* blobs;  // where BLOB values are read, nullptr: none
  IdentifierGiver ids;
  int damaged = 0;    // failed the engine's checks
  int refused = 0;    // refused by the layout's accept
  int notStored = 0;  // could not be read or posted
  std::string postLog;

  int32_t IdOf(const char* image) const { return table_bytes::GetInt32(image + layout.IdOffset()); }
  void NotStored(int number) {
    ++notStored;
    postLog += "Error in TVelaTable.RepairTable - error while saving data. Invalid record #" + std::to_string(number) +
               kEol;
  }
  void Describe(std::string& log) const {
    log += postLog;
    if (damaged > 0) log += std::to_string(damaged) + " damaged record(s) dropped." + kEol;
    if (refused > 0) log += std::to_string(refused) + " record(s) that make no sense to the application dropped." + kEol;
  }
};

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
  AddLayoutIndexes();
}

// Opens the damaged table (in repair mode: its files are not cut to the
// records its header counts). A table without fields, opened from a zeroed
// header, is not taken when the layout can rebuild it.
bool TVelaTable::OpenDamaged(TVelaTable& work) {
  try {
    work.Open();
  } catch (const std::exception&) {
    work.SetRepairOpen(false);
    return false;
  }
  if (work.DataManager()->Fields().empty() && repairLayout_ != nullptr && repairLayout_->define) {
    work.Close();
    work.SetRepairOpen(false);
    return false;
  }
  return true;
}

void TVelaTable::AddLayoutIndexes() {
  if (repairLayout_ == nullptr || !repairLayout_->define) return;
  TVelaTable defined;
  repairLayout_->define(defined);
  for (const TIndexDef& index : defined.CreateIndexDefs) {
    const bool present = std::any_of(CreateIndexDefs.begin(), CreateIndexDefs.end(),
                                      [&](const TIndexDef& own) { return SameName(own.name, index.name); });
    const std::vector<std::string> fields = SplitFieldList(index.fields);
    const bool fieldsExist = !fields.empty() && std::all_of(fields.begin(), fields.end(), [&](const std::string& f) {
      return FieldDefs().Find(f) != nullptr;
    });
    if (!present && fieldsExist) CreateIndexDefs.push_back(index);
  }
}

bool TVelaTable::AcceptedByLayout() {
  if (repairLayout_ == nullptr || !repairLayout_->accept) return true;
  try {
    return repairLayout_->accept(*this);
  } catch (const std::exception&) {
    return false;  // a value the application cannot even read makes no sense to it
  }
}

// Takes record r of the damaged table (number: its place in the log), whose
// plain image is given, into a new record of this table: dropped when it
// makes no sense, else copied with BLOB values under its identifier.
void TVelaTable::TakeRecord(RepairTally& tally, const char* image, int32_t r, int number) {
  if (!TStoredRecordCheck::MakesSense(tally.fields, tally.layout, image, tally.encrypted)) {
    ++tally.damaged;
    return;
  }
  const int32_t id = tally.ids.Give(tally.IdOf(image));
  Insert();
  try {
    CopyRecordImage(reinterpret_cast<const uint8_t*>(image), tally.layout.recordSize, id);
    if (tally.blobs != nullptr) CopyBlobValues(tally, image, r);
    if (!AcceptedByLayout()) {
      Cancel();
      ++tally.refused;
      return;
    }
    DataManager()->SetHighestAutoInc(id - 1);
    Post();
  } catch (const std::exception&) {
    Cancel();
    tally.NotStored(number);
  }
}

void TVelaTable::CopyBlobValues(RepairTally& tally, const char* image, int32_t r) {
  const char* nullMap = image + tally.layout.nullMapOffset;
  for (size_t i = 0; i < tally.fields.size(); ++i) {
    if (!IsBlobType(tally.fields[i].type) || ((nullMap[i / 8] >> (i % 8)) & 1)) continue;
    TField* target = FindField(tally.fields[i].name);
    if (target == nullptr) continue;
    try {
      std::vector<char> data;
      tally.blobs->ReadBLOBValue(data, static_cast<int>(i), r);
      auto stream = CreateBlobStream(*target, bmWrite);
      if (!data.empty()) stream->Write(data.data(), static_cast<int64_t>(data.size()));
    } catch (const std::exception&) {
      ClearValue(*this, *target);
    }
  }
}

bool TVelaTable::RepairTable(std::string& log) {
  std::lock_guard lock(SessionLock());
  if (Active()) Fail("Error in TVelaDataset.InternalRepairTable - table is opened.");
  if (!Exists()) Fail("Error in TVelaDataset.InternalRepairTable - table \"" + TableName() + "\" does not exist.");
  HoldDatabase(hrOpen);
  const bool busy = TableUsedByOthers();
  std::string damagedCopy;
  bool ownCopy = false;
  if (!busy) {
    // Alone (not within a database repair), the table repair keeps the copy
    // of the container file itself.
    TVelaDatabase* database = Database();
    if (database != nullptr && !database->Repairing() && !database->DatabaseFileName().empty() &&
        !database->InMemory() && !InMemory()) {
      std::string reason;
      const TDamagedCopy::TResult copy = TDamagedCopy::Keep(database->DatabaseFileName(), reason);
      if (!copy.kept) {
        ReleaseDatabase(hrOpen);
        Fail("Error in TVelaDataset.RepairTable - " + reason.substr(0, reason.size() - 2));
      }
      damagedCopy = copy.copy;
      ownCopy = true;
    } else if (database != nullptr) {
      damagedCopy = database->LastRepair().damagedCopy;
    }
  }
  ReleaseDatabase(hrOpen);
  if (busy) Fail("TVelaDataSet.InternalRepairTable - Table is busy, table " + TableName());

  log.clear();
  repairCount_ = TTableRepairCount{};
  repairCount_.tableName = TableName();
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

  bool opened = OpenDamaged(work);
  if (!opened && (repairLayout_ == nullptr || !repairLayout_->define)) {
    restoreBackup();
    repairCount_.unreadable = true;
    log += "Error in TVelaDataset.RepairTable - can not open table:" + ownName;
    return false;
  }
  try {
    if (opened) {
      CopyStructureFrom(work);
      autoIndexes_ = work.AutoIndexes();
    } else {
      repairLayout_->define(*this);
    }
    CreateTable();
    Open();
  } catch (const std::exception&) {
    Close();
    work.Close();
    restoreBackup();
    Fail("Error in TVelaDataset.RepairTable - invalid table structure.");
  }

  try {
    if (opened) {
      CopyRecordsFrom(work, log);
    } else {
      CopyRecordSlots(backupName, log);
    }
    work.Close();
  } catch (...) {
    work.Close();
    Close();
    throw;
  }
  FinishRepair(work, backupName, damagedCopy, ownCopy, log);
  Close();
  if (OnProgress) OnProgress(*this, 100, kRepairProgress);
  return repairCount_.Lost() == 0 && !repairCount_.rebuiltFromLayout;
}

// Reads the damaged table's records by physical number, not through the
// cursor: damaged tables hold duplicate and zero identifiers, which the
// cursor's positioning by identifier cannot tell apart. The log numbers a
// record by its place in the cursor's order, as the cursor would.
void TVelaTable::CopyRecordsFrom(TVelaTable& work, std::string& log) {
  TVelaDataManager& source = *work.DataManager();
  RepairTally tally(source.Fields(), source.Layout(), source.Header().encrypted != 0,
                    source.HasBlobs() ? &source : nullptr);
  const int count = source.RecordCount();
  work.SetIndexName("");
  work.First();
  std::vector<int> number(static_cast<size_t>(count), 0);
  const std::vector<int32_t>& order = work.VisibleList();
  for (size_t p = 0; p < order.size(); ++p)
    if (order[p] >= 0 && order[p] < count) number[static_cast<size_t>(order[p])] = static_cast<int>(p) + 1;
  for (int r = 0; r < count; ++r) {
    try {
      tally.ids.Note(tally.IdOf(source.GetRecord(r)));
    } catch (const std::exception&) {
      // An unreadable record is counted in the second pass.
    }
  }
  std::vector<char> image(static_cast<size_t>(tally.layout.recordSize));
  for (int r = 0; r < count; ++r) {
    if (OnProgress) OnProgress(*this, 100.0 * r / count, kRepairProgress);
    try {
      std::memcpy(image.data(), source.GetRecord(r), image.size());
    } catch (const std::exception&) {
      tally.NotStored(number[static_cast<size_t>(r)]);
      continue;
    }
    TakeRecord(tally, image.data(), r, number[static_cast<size_t>(r)]);
  }
  FinishCopy(tally, count, log);
}

// The table's header could not be read: its ".dat" is read as slots of the
// record layout the table was just made from (BLOB values are lost with the
// header).
void TVelaTable::CopyRecordSlots(const std::string& backupName, std::string& log) {
  repairCount_.rebuiltFromLayout = true;
  std::vector<char> bytes;
  TAbstractPlainFileSystem* store = Database()->Manager()->GetStoreHandle(InMemory() ? 3 : 0);
  if (TAbstractFile* file = store != nullptr ? store->OpenFile(backupName + ".dat", false, true, false) : nullptr) {
    try {
      bytes.resize(static_cast<size_t>(std::max<int64_t>(file->GetSize(), 0)));
      file->SetPosition(0);
      bytes.resize(static_cast<size_t>(std::max<int64_t>(file->Read(bytes.data(), int64_t(bytes.size())), 0)));
    } catch (const std::exception&) {
      bytes.clear();
    }
    store->CloseFile(file);
  }
  TVelaDataManager& storage = *DataManager();
  RepairTally tally(storage.Fields(), storage.Layout(), false, nullptr);
  const int64_t start = tally.layout.dataStart;
  const int count =
      int64_t(bytes.size()) > start ? static_cast<int>((int64_t(bytes.size()) - start) / tally.layout.recordSize) : 0;
  auto slot = [&](int r) { return bytes.data() + start + int64_t(r) * tally.layout.recordSize; };
  for (int r = 0; r < count; ++r)
    if (TStoredRecordCheck::MakesSense(tally.fields, tally.layout, slot(r), false)) tally.ids.Note(tally.IdOf(slot(r)));
  for (int r = 0; r < count; ++r) {
    if (OnProgress) OnProgress(*this, 100.0 * r / count, kRepairProgress);
    TakeRecord(tally, slot(r), r, r + 1);
  }
  log += "The table's header could not be read: " + std::to_string(count) + " record slot(s) read by its layout." +
         kEol;
  FinishCopy(tally, count, log);
}

void TVelaTable::FinishCopy(const RepairTally& tally, int found, std::string& log) {
  DataManager()->SetHighestAutoInc(tally.ids.Largest());
  repairCount_.found = found;
  repairCount_.kept = found - tally.damaged - tally.refused - tally.notStored;
  tally.Describe(log);
}

// The backup table goes when nothing was lost, or when the lost records
// live on in the copy of the damaged file; otherwise it stays as evidence.
void TVelaTable::FinishRepair(TVelaTable& work, const std::string& backupName, const std::string& damagedCopy,
                              bool ownCopy, std::string& log) {
  const bool lostNothing = repairCount_.Lost() == 0 && !repairCount_.rebuiltFromLayout;
  if (lostNothing || !damagedCopy.empty()) {
    work.SetRepairOpen(false);
    work.DeleteTable();
  } else {
    log += "Errors occured while repairing table. Original table is copied as \"" + backupName + "\"";
  }
  if (!ownCopy) return;
  if (lostNothing) {
    platform::File::Delete(damagedCopy);
  } else {
    log += "A copy of the damaged file is kept as \"" + damagedCopy + "\"." + kEol;
  }
}

}  // namespace ombrel::engine
