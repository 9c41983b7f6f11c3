/*
 * Gives the edbtool commands read-only access to a container's tables. ContainerTables owns the
 * container's plain file system and hands it to the engine as its store source. It also lists the
 * ".dat" tables and decodes table and index headers straight from their files. OpenedTable keeps a
 * data manager connected through a read-only dataset link for its lifetime. ParseOptions splits a
 * command's arguments into positional ones and "--name value" options.
 */
#include "table_access.h"

#include <algorithm>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/index_file.h"

namespace ombrel::edbtool {

using engine::EngineError;

ContainerTables::ContainerTables(const std::string& path)
    : store_(std::make_unique<engine::TVSFSPlainFileSystem>(path, "", false, true, engine::dfmNormal, false)) {}

// The kind asked for is ignored: every request gets the one container store.
engine::TAbstractPlainFileSystem* ContainerTables::GetStoreHandle(int) { return store_.get(); }

std::vector<std::string> ContainerTables::Names() {
  std::vector<std::string> names;
  store_->GetFileNames(".dat", names);
  // Sorted by byte value, so the order does not depend on the order the store returns.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// A file of the store, closed with the object.
class StoreFile {
 public:
  StoreFile(engine::TAbstractPlainFileSystem& store, const std::string& name)
      : store_(store), file_(store.OpenFile(name, false, true, false)) {}
  // Closing in the destructor releases the file even when decoding throws.
  ~StoreFile() { store_.CloseFile(file_); }
  // A copy would close the same file a second time.
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;
  engine::TAbstractFile& operator*() { return *file_; }

 private:
  engine::TAbstractPlainFileSystem& store_;
  engine::TAbstractFile* file_;
};

}  // namespace

void ContainerTables::ReadHeaders(const std::string& table, engine::TTableHeader& header,
                                  std::vector<engine::TFieldHeader>& fields) {
  StoreFile file(*store_, table + ".dat");
  engine::TTableFileFormat::DecodeHeaders(*file, table, header, fields);
}

std::vector<engine::IndexHeaderType> ContainerTables::ReadIndexHeaders(const std::string& table,
                                                                       const engine::TTableHeader& header,
                                                                       const std::vector<engine::TFieldHeader>& fields,
                                                                       bool& complete) {
  // Set first, so a missing index file reports incomplete with an empty list.
  complete = false;
  if (!store_->FileExists(table + ".idx")) return {};
  StoreFile file(*store_, table + ".idx");
  // The whole index file is read into memory from position 0 before decoding.
  std::vector<char> image(static_cast<size_t>((*file).GetSize()));
  (*file).SetPosition(0);
  (*file).ReadBuffer(image.data(), static_cast<int64_t>(image.size()));
  // Decoded against the ".dat" header's version, record count and change counter. headersRead then
  // tells whether the index definitions were read whole.
  engine::TIndexFileContent content = engine::TIndexFile::Decode(image, header.version, fields, header.recordCount,
                                                                 false, static_cast<uint32_t>(header.changeCounter));
  complete = content.headersRead;
  return content.headers;
}

namespace {

// Turns a nonzero ConnectDataset result into a message; a code not listed shows its number, so -2
// gives "cannot be opened (-2)".
std::string OpenFailure(const std::string& name, int result) {
  switch (result) {
    case -1: return "table \"" + name + "\" not found";
    case -3: return "table \"" + name + "\" is enciphered: wrong or missing password (--password)";
    case -5: return "table \"" + name + "\": BLOB headers unreadable";
    default: return "table \"" + name + "\" cannot be opened (" + std::to_string(result) + ")";
  }
}

}  // namespace

OpenedTable::OpenedTable(ContainerTables& tables, const std::string& name, const std::string& password)
    : table_(name, &tables) {
  // Both are set on the link before connecting, since the connect reads them.
  link_.readOnly = true;
  link_.password = password;
  int result = table_.ConnectDataset(&link_);
  if (result != 0) throw EngineError(OpenFailure(name, result));
}

// Undoes the connect made by the constructor; a constructor that threw never reaches here.
OpenedTable::~OpenedTable() { table_.DisconnectDataset(&link_); }

bool ParseOptions(const std::vector<std::string>& args, const std::vector<std::string>& known,
                  std::vector<std::string>& positional, std::map<std::string, std::string>& options,
                  std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Any argument not starting with "--" is positional, so "-x" or a lone "-" stays positional.
    if (args[i].rfind("--", 0) != 0) {
      positional.push_back(args[i]);
      continue;
    }
    if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
      error = "unknown option " + args[i];
      return false;
    }
    if (i + 1 >= args.size()) {
      error = args[i] + " needs a value";
      return false;
    }
    // A repeated option keeps its last value. The value is taken as it stands even when it starts
    // with "--", so "--password --x" sets the password to "--x".
    options[args[i]] = args[i + 1];
    ++i;
  }
  return true;
}

}  // namespace ombrel::edbtool
