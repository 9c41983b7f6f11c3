/*
 * An in-memory TAbstractPlainFileSystem for tests. Each file name, upper-cased so that lookups
 * ignore case, maps to a byte vector shared through a shared_ptr. OpenFile hands out File objects
 * that read and write that vector at their own position, and the store owns those objects until
 * CloseFile. Because the vector is shared, the bytes outlive the file objects, and tests can read
 * or alter them through Bytes between openings. DatabaseStandIn returns this one store for every
 * store kind.
 */
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/container/abstract_plain_file_system.h"
#include "engine/container/engine_error.h"
#include "engine/table/table_definitions.h"

namespace ombrel::engine::test {

// A store for tests: files are byte vectors that outlive their file objects.
// Counts writes so that tests can see whether a table wrote anything, and can
// make chosen files open read-only.
class MemoryStoreDouble : public TAbstractPlainFileSystem {
 public:
  // The default kind is Container; the base class gets the store name "memory-double".
  explicit MemoryStoreDouble(StoreKind kind = StoreKind::Container) : TAbstractPlainFileSystem("memory-double", kind) {}

  class File : public TAbstractFile {
   public:
    // readOnly arrives already combined with the readOnlyNames lookup that OpenFile does.
    File(MemoryStoreDouble* store, std::string name, std::shared_ptr<std::vector<char>> bytes, bool readOnly)
        : TAbstractFile(store, std::move(name)), store_(store), bytes_(std::move(bytes)) {
      readOnly_ = readOnly;
    }
    void SetExclusive(bool exclusive) override { exclusive_ = exclusive; }
    void SetPosition(int64_t offset) override { position_ = offset; }
    int64_t GetPosition() override { return position_; }
    // A name listed in readOnlyNames stays read-only even after SetReadOnly(false); name_ is
    // upper-cased for the lookup because the set holds upper-case names.
    void SetReadOnly(bool readOnly) override { readOnly_ = readOnly || store_->readOnlyNames.count(Upper(name_)) > 0; }
    // Resizing a read-only file throws, while Write on one just returns 0; only an actual change
    // of size counts as a write.
    void SetSize(int64_t size) override {
      if (readOnly_) throw EngineError("double: write to a read-only file");
      if (static_cast<int64_t>(bytes_->size()) != size) ++store_->writes;
      bytes_->resize(static_cast<size_t>(size));
    }
    void SetTemporary(bool temporary) override { temporary_ = temporary; }
    // These do nothing: the bytes live in the shared vector, so there is nothing to open, flush or
    // release.
    void Close() override {}
    void Flush() override {}
    void Open(bool) override {}
    int64_t Read(void* buffer, int64_t count) override {
      // Clamped to 0..count, so a position at or past the end reads 0 bytes. For example, size 10,
      // position 8 and count 5 read 2 bytes and leave the position at 10.
      int64_t n = std::clamp<int64_t>(static_cast<int64_t>(bytes_->size()) - position_, 0, count);
      if (n > 0) std::memcpy(buffer, bytes_->data() + position_, static_cast<size_t>(n));
      position_ += n;
      return n;
    }
    int64_t Seek(int64_t offset, int origin) override {
      // Origin 0 counts from the start, 1 from the current position, and any other value from the
      // end; the result is not clamped to the file size.
      position_ = (origin == 0 ? 0 : origin == 1 ? position_ : static_cast<int64_t>(bytes_->size())) + offset;
      return position_;
    }
    // Each call adds one to writes whatever its count. Writing past the end grows the vector, and
    // resize fills any gap before the position with zero bytes.
    int64_t Write(const void* buffer, int64_t count) override {
      if (readOnly_) return 0;
      ++store_->writes;
      if (position_ + count > static_cast<int64_t>(bytes_->size())) bytes_->resize(static_cast<size_t>(position_ + count));
      std::memcpy(bytes_->data() + position_, buffer, static_cast<size_t>(count));
      position_ += count;
      return count;
    }

   private:
    // Back pointer to the owning store, for the write counter and readOnlyNames.
    MemoryStoreDouble* store_;
    // Shared with the store's map entry, so closing or deleting does not free the bytes while this
    // object lives.
    std::shared_ptr<std::vector<char>> bytes_;
    int64_t position_ = 0;
  };

  // With create, an existing entry is emptied in place, so other open File objects on that name
  // see the empty vector too. Without create, a missing name throws.
  TAbstractFile* OpenFile(const std::string& name, bool create, bool readOnly, bool) override {
    std::string key = Upper(name);
    auto it = contents_.find(key);
    if (create) {
      if (it == contents_.end()) it = contents_.emplace(key, std::make_shared<std::vector<char>>()).first;
      it->second->clear();
    } else if (it == contents_.end()) {
      throw EngineError("Cannot open file \"" + name + "\"");
    }
    // The store keeps ownership of the File; the caller gets a raw pointer that stays valid until
    // CloseFile.
    files_.push_back(std::make_unique<File>(this, name, it->second, readOnly || readOnlyNames.count(key) > 0));
    return files_.back().get();
  }
  // Destroys the File object only; the file's bytes stay in contents_.
  void CloseFile(TAbstractFile* file) override {
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const auto& f) { return f.get() == file; }),
                 files_.end());
  }
  // Removes the name from the store; a File still open on it keeps its vector, which the store no
  // longer lists.
  bool DeleteFile(const std::string& name) override { return contents_.erase(Upper(name)) > 0; }
  // Moves the shared vector to the new name, replacing any file already there.
  bool RenameFile(const std::string& oldName, const std::string& newName) override {
    auto it = contents_.find(Upper(oldName));
    if (it == contents_.end()) return false;
    auto bytes = it->second;
    contents_.erase(it);
    contents_[Upper(newName)] = bytes;
    return true;
  }
  bool FileExists(const std::string& name) override { return contents_.count(Upper(name)) > 0; }
  // Matches the upper-cased extension at the end of each key and requires a longer key, so a bare
  // extension is not listed. Names come back upper-case without the extension: "T.IDX" with ".idx"
  // gives "T".
  void GetFileNames(const std::string& extension, std::vector<std::string>& names) override {
    for (const auto& [key, bytes] : contents_)
      if (key.size() > extension.size() && key.substr(key.size() - extension.size()) == Upper(extension))
        names.push_back(key.substr(0, key.size() - extension.size()));
  }

  // The bytes of a file, to look at or damage. REQUIRES: it exists.
  std::vector<char>& Bytes(const std::string& name) { return *contents_.at(Upper(name)); }
  // Files opened and not yet passed to CloseFile.
  size_t OpenFileCount() const { return files_.size(); }

  // Counts Write calls and size changes over all files, so a test can see whether anything was
  // written.
  int writes = 0;
  std::set<std::string> readOnlyNames;  // upper-case names that open read-only

  // The cast to unsigned char keeps high bytes from reaching toupper as negative values;
  // conversion is byte by byte.
  static std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

 private:
  // Keyed by upper-case name; each value is the file's bytes, shared with its open File objects.
  std::map<std::string, std::shared_ptr<std::vector<char>>> contents_;
};

// The database manager stand-in: every kind of store is the one double.
class DatabaseStandIn : public TTableStoreSource {
 public:
  // The argument is ignored: every request gets the same store.
  TAbstractPlainFileSystem* GetStoreHandle(int) override { return &store; }
  MemoryStoreDouble store;
};

}  // namespace ombrel::engine::test
