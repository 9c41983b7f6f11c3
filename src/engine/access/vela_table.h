#pragma once

#include <string>
#include <vector>

#include "engine/access/repair_report.h"
#include "engine/access/table_layout.h"
#include "engine/access/vela_dataset.h"

namespace ombrel::engine {

// The table cursor with the table-level operations. These run on a closed
// cursor unless stated; each holds the database for its own duration.
//
// Errors (EngineError):
//   TVelaDataSet.InternalCreateTable - Cannot perform this operation on an open DataSet.
//   TVelaDataSet.InternalCreateTable - Table is busy, table <name>
//   TVelaDataSet.InternalCreateTable - BlobBlockSize must be > 0
//   Error in TVelaDataset.InternalDeleteTable - table is opened.
//   TVelaDataSet.InternalDeleteTable - Table is busy, table <name>
//   Error in TVelaDataset.InternalRenameTable - table is opened.
//   TVelaDataSet.InternalRenameTable - Table is busy, table <name>
//   TVelaDataset.InternalSaveTable - table is not opened.
//   TVelaDataset.InternalSaveTable - table is not in in-memory mode.
class TVelaTable : public TVelaDataset {
 public:
  explicit TVelaTable(const void* owner = nullptr) : TVelaDataset(owner) {}
  ~TVelaTable() override = default;

  // --- Creation parameters
  TCompressionLevel BLOBCompression = clNone;
  int BLOBBlockSize = 512;
  bool StoreDefs = false;
  // Of an open table: whether it is enciphered; otherwise the stored value.
  bool Encrypted();
  void SetEncrypted(bool encrypted) { encrypted_ = encrypted; }
  // Of an open table: more than one index name begins with "@".
  bool AutoIndexes();
  void SetAutoIndexes(bool autoIndexes) { autoIndexes_ = autoIndexes; }
  // Index definitions used by CreateTable (IndexDefs() holds the open
  // table's).
  std::vector<TIndexDef> CreateIndexDefs;

  // Whether the table's ".dat" file exists in its store. Creates no file.
  bool Exists();
  // Creates the table from FieldDefs() and CreateIndexDefs, replacing a table
  // of that name.
  void CreateTable();
  void DeleteTable();
  // skipBusyCheck: rename even while another cursor has the table open.
  void RenameTable(const std::string& newName, bool skipBusyCheck = false);
  // Writes an in-memory table to the database's own store.
  void SaveTable();
  void GetTableNames(std::vector<std::string>& list);
  // Adds an index to the open table and builds it (reporting through
  // OnBuildIndexesProgress); fields and the lists are split at ";" or ",".
  void AddIndex(const std::string& name, const std::string& fields, uint8_t options = 0,
                const std::string& descFields = {}, const std::string& caseInsFields = {});
  // Refills IndexDefs from the table's index headers (opening the table for
  // it when the cursor is closed).
  void UpdateIndexDefs();

  // Rebuilds the closed table: renames it to a free "_backup" name, creates
  // it anew with the same structure (and every index of the repair layout
  // it lacks) and copies every record that makes sense with its identifier:
  // a record the engine's checks find damaged (TStoredRecordCheck), that the
  // layout's accept refuses, or that cannot be read or posted is dropped and
  // counted as lost (LastRepairCount). A table whose header cannot be read is
  // made from the repair layout and filled from the record slots of its
  // ".dat"; without a layout it is left as it was ("can not open table").
  //
  // Alone, for a container database, it first keeps a byte copy of the
  // container file beside it (TDamagedCopy; when that fails it raises "Error
  // in TVelaDataset.RepairTable - " and the reason, changing nothing) and
  // removes it again when nothing was lost. The backup table is deleted when
  // nothing was lost or a copy of the damaged file holds what was. Log gets
  // one line per record that could not be stored and a count of the others
  // dropped. Returns true when nothing was lost. Progress: OnProgress with
  // process code 3.
  bool RepairTable(std::string& log);
  // The application's layout of this table for RepairTable; nullptr: none.
  // REQUIRES: layout outlives the repair.
  void SetRepairLayout(const TTableLayout* layout) { repairLayout_ = layout; }
  // What the last RepairTable did with the records.
  const TTableRepairCount& LastRepairCount() const { return repairCount_; }

 private:
  struct RepairTally;

  std::string FreeBackupName();
  void PrepareRepairCursor(TVelaTable& work, const std::string& backupName);
  void CopyStructureFrom(TVelaTable& work);
  bool OpenDamaged(TVelaTable& work);
  void AddLayoutIndexes();
  bool AcceptedByLayout();
  void TakeRecord(RepairTally& tally, const char* image, int32_t r, int number);
  void CopyBlobValues(RepairTally& tally, const char* image, int32_t r);
  void CopyRecordsFrom(TVelaTable& work, std::string& log);
  void CopyRecordSlots(const std::string& backupName, std::string& log);
  void FinishCopy(const RepairTally& tally, int found, std::string& log);
  void FinishRepair(TVelaTable& work, const std::string& backupName, const std::string& damagedCopy, bool ownCopy,
                    std::string& log);

  bool encrypted_ = false;
  bool autoIndexes_ = false;
  const TTableLayout* repairLayout_ = nullptr;
  TTableRepairCount repairCount_;
};

}  // namespace ombrel::engine
