#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/container/vsfs_plain_file_system.h"
#include "engine/table/index_header.h"
#include "engine/table/table_definitions.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::edbtool {

// The tables of a container file, opened read-only: nothing is written,
// not even an index file that opening finds stale.
class ContainerTables : public engine::TTableStoreSource {
 public:
  // Raises the container's errors (missing file, damaged header, ...).
  explicit ContainerTables(const std::string& path);

  engine::TAbstractPlainFileSystem* GetStoreHandle(int kind) override;

  // Every table (a ".dat" file), sorted.
  std::vector<std::string> Names();
  // The ".dat" headers of a table, without opening it (no password needed).
  void ReadHeaders(const std::string& table, engine::TTableHeader& header, std::vector<engine::TFieldHeader>& fields);
  // The index definitions of the ".idx" file; complete is false when the
  // file could not be read whole (opening the table would rebuild it).
  std::vector<engine::IndexHeaderType> ReadIndexHeaders(const std::string& table, const engine::TTableHeader& header,
                                                        const std::vector<engine::TFieldHeader>& fields,
                                                        bool& complete);

 private:
  std::unique_ptr<engine::TVSFSPlainFileSystem> store_;
};

// One table of the container, open read-only for the life of the object.
class OpenedTable {
 public:
  // Raises EngineError naming the table and the reason when it does not open.
  OpenedTable(ContainerTables& tables, const std::string& name, const std::string& password);
  ~OpenedTable();
  OpenedTable(const OpenedTable&) = delete;
  OpenedTable& operator=(const OpenedTable&) = delete;

  engine::TVelaDataManager& Table() { return table_; }

 private:
  engine::TDatasetLink link_;
  engine::TVelaDataManager table_;
};

// Splits arguments into positional ones and "--name value" options of the
// given names. Returns false (with a message in error) on an unknown option
// or one without its value.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::map<std::string, std::string>& options,
                  std::string& error);

}  // namespace ombrel::edbtool
