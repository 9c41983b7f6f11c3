// Indexes of a table: adding, building, searching, and the ".idx" file.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>

#include "engine/container/abstract_file.h"
#include "engine/container/engine_error.h"
#include "engine/table/index_file.h"
#include "engine/table/vela_data_manager.h"

#include "engine/table/vtbl_exception.h"

namespace ombrel::engine {

namespace {

// True when any listed name matches name under SameName.
bool Listed(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameName(n, name); });
}

}  // namespace

// Splits on ',' or ';', trims spaces and tabs, and drops blank pieces. For example, " a; b,,c "
// gives {"a","b","c"}.
std::vector<std::string> TVelaDataManager::SplitNames(const std::string& list) {
  std::vector<std::string> names;
  std::string current;
  auto push = [&] {
    size_t b = current.find_first_not_of(" \t");
    size_t e = current.find_last_not_of(" \t");
    if (b != std::string::npos) names.push_back(current.substr(b, e - b + 1));
    current.clear();
  };
  for (char c : list) {
    if (c == ',' || c == ';') push();
    else current += c;
  }
  push();
  return names;
}

// Every IndexState needs a comparator before it is built, searched or inserted into, since those
// steps dereference it without a check.
void TVelaDataManager::MakeComparator(IndexState& index) {
  index.comparator = std::make_unique<TKeyComparator>(index.header, fields_, layout_);
}

// Delegates to index i's comparator. partialChars is passed through unchanged.
int TVelaDataManager::CompareRecords(int i, const char* a, const char* b, int partialChars) const {
  return indexes_[static_cast<size_t>(i)].comparator->Compare(a, b, partialChars);
}

bool TVelaDataManager::IndexExists(const std::string& name) const { return IndexNumber(name) >= 0; }

// Linear search that returns the first index whose name matches under SameName, or -1.
int TVelaDataManager::IndexNumber(const std::string& name) const {
  for (size_t i = 0; i < indexes_.size(); ++i)
    if (SameName(indexes_[i].header.name, name)) return static_cast<int>(i);
  return -1;
}

// Each field is descending when options has ixDescending or the field is named in descFields, and
// likewise for case-insensitivity. For example, fields "a,b" with descFields "b" and options 0
// give desc {false, true}. noSave skips writing the ".idx" file.
void TVelaDataManager::AddIndex(const std::string& name, const std::string& fieldNames, bool noSave,
                                const std::string& caseInsFields, const std::string& descFields, uint8_t options) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names = SplitNames(fieldNames);
  std::vector<std::string> descending = SplitNames(descFields);
  std::vector<std::string> caseBlind = SplitNames(caseInsFields);
  std::vector<bool> desc;
  std::vector<bool> ci;
  for (const std::string& field : names) {
    desc.push_back((options & ixDescending) != 0 || Listed(descending, field));
    ci.push_back((options & ixCaseInsensitive) != 0 || Listed(caseBlind, field));
  }
  InternalAddIndex(name, names, (options & ixDescending) != 0, (options & ixCaseInsensitive) != 0, options, ci, desc);
  if (!noSave) SaveIndexFile();
}

// The name is limited to 20 characters before version 4.49 and to 255 after. Both per-field flag
// lists must match the field count.
void TVelaDataManager::InternalAddIndex(const std::string& name, const std::vector<std::string>& fieldNames,
                                        bool allDescending, bool allCaseInsensitive, uint8_t options,
                                        const std::vector<bool>& caseInsensitive, const std::vector<bool>& descending) {
  std::lock_guard lock(mutex_);
  const std::string prefix = "Error in TVelaDataManager.InternalAddIndex - ";
  if (name.empty()) throw EngineError(prefix + "name is empty.");
  size_t maxLength = header_.version < 4.49 ? 20 : 255;
  if (name.size() > maxLength) throw EngineError(prefix + "name length > .253");
  if (fieldNames.empty()) throw EngineError(prefix + "empty field name list");
  if (descending.empty() || descending.size() != fieldNames.size() || caseInsensitive.size() != fieldNames.size())
    throw EngineError(prefix + "empty sort orders list");
  if (IndexExists(name)) throw EngineError(prefix + "index \"" + name + "\" already exists!");
  IndexHeaderType header;
  header.name = name;
  for (const std::string& field : fieldNames) {
    int no = InternalGetFieldNo(field);
    // -2 from InternalGetFieldNo means the name is unknown. Other negative numbers are stored
    // without a type check.
    if (no == -2) throw VTblException(1067, field);
    if (no >= 0 && !IsIndexableType(fields_[static_cast<size_t>(no)].type))
      throw EngineError(prefix + "unsupported field type!");
    header.fieldNos.push_back(no);
  }
  // One bit per field, eight to a byte: 10 fields need 2 bytes. Ascending bits start set and are
  // cleared for descending fields.
  size_t mapSize = (fieldNames.size() + 7) / 8;
  header.ascMap.assign(mapSize, 0xFF);
  header.ciMap.assign(mapSize, 0);
  for (size_t i = 0; i < fieldNames.size(); ++i) {
    IndexHeaderType::SetBit(header.ascMap, i, !descending[i]);
    int no = header.fieldNos[i];
    // Case-insensitive bits are set only for string and wide-string fields, whatever was asked for
    // other types.
    bool text = no >= 0 && (fields_[static_cast<size_t>(no)].type == ftString ||
                            fields_[static_cast<size_t>(no)].type == ftWideString);
    IndexHeaderType::SetBit(header.ciMap, i, text && caseInsensitive[i]);
  }
  header.allCaseInsensitive = allCaseInsensitive ? 1 : 0;
  header.allDescending = allDescending ? 1 : 0;
  header.options = options;
  IndexState state;
  state.header = std::move(header);
  MakeComparator(state);
  // The new index is appended and built at once with progress reporting, so it is usable as soon
  // as this returns.
  indexes_.push_back(std::move(state));
  BuildIndex(IndexCount() - 1, true);
}

std::string TVelaDataManager::AddTemporaryIndex(const std::string& fieldNames, const std::string& descFields,
                                                const std::string& caseInsFields) {
  std::lock_guard lock(mutex_);
  std::random_device seed;
  std::mt19937 random(seed());
  std::string name;
  do {
    // The name is "$_IDX_" plus up to nine random digits, redrawn until no index has it. The index
    // is added with noSave set and options 0.
    name = "$_IDX_" + std::to_string(random() % 1000000000u);
  } while (IndexExists(name));
  AddIndex(name, fieldNames, true, caseInsFields, descFields, 0);
  return name;
}

void TVelaDataManager::AddAutomaticIndexes(bool all) {
  // There is always a unique index on the auto-increment field, named "@" plus its name. With all,
  // every field except bytes and BLOB types also gets an "@" index, and string fields get a
  // case-insensitive "@@" one. Each is built as it is added.
  InternalAddIndex("@" + header_.autoIncName, {header_.autoIncName}, false, false, ixUnique, {false}, {false});
  if (!all) return;
  for (const TFieldHeader& field : fields_) {
    if (field.type == ftBytes || IsBlobType(field.type)) continue;
    InternalAddIndex("@" + field.name, {field.name}, false, false, 0, {false}, {false});
    if (field.type == ftString || field.type == ftWideString)
      InternalAddIndex("@@" + field.name, {field.name}, false, true, ixCaseInsensitive, {true}, {false});
  }
}

// use receives a record accessor. With the cache on, or no records, the accessor calls RecordAt.
// Otherwise all records are loaded into one local buffer, so the returned pointers are valid only
// inside use.
void TVelaDataManager::WithEveryRecord(const std::function<void(const std::function<const char*(int32_t)>&)>& use) {
  if (cacheOn_ || header_.recordCount == 0) {
    use([this](int32_t r) { return RecordAt(r); });
    return;
  }
  // Without the cache, the records are read once for the whole pass.
  auto size = static_cast<size_t>(layout_.recordSize);
  std::vector<char> all(size * static_cast<size_t>(header_.recordCount));
  LoadRecords(0, header_.recordCount, all.data());
  use([&](int32_t r) -> const char* { return all.data() + static_cast<size_t>(r) * size; });
}

void TVelaDataManager::BuildIndex(int i, bool progress) {
  std::lock_guard lock(mutex_);
  IndexState& index = indexes_[static_cast<size_t>(i)];
  // A list loaded from the file but not yet checked is first turned into entries and verified. If
  // it is in key order, it is simply marked checked.
  if (index.valid && !index.checked) {
    MakeSavedEntries(index);
    if (InKeyOrder(index)) {
      index.checked = true;
      return;
    }
    index.Invalidate();  // a damaged list: made again from the records
  }
  if (index.valid) return;
  // The flags are set before the sort, so the index counts as built from here on.
  index.valid = index.checked = true;
  // The first attached cursor hears of the build: a start and a finish
  // around the one sort.
  const TDatasetLink* listener = progress && !links_.empty() && links_.front()->buildProgress ? links_.front() : nullptr;
  if (listener != nullptr) listener->buildProgress(0, true, false);
  // Each entry holds the comparator's prefix, the record number and a hint. stable_sort keeps
  // equal keys in record-number order.
  std::vector<TIndexEntry> order(static_cast<size_t>(header_.recordCount));
  const TKeyComparator& comparator = *index.comparator;
  WithEveryRecord([&](const std::function<const char*(int32_t)>& record) {
    for (int32_t r = 0; r < header_.recordCount; ++r) {
      const char* rec = record(r);
      order[static_cast<size_t>(r)] = {comparator.Prefix(rec), r, comparator.Hint(rec)};
    }
    std::stable_sort(order.begin(), order.end(), [&](const TIndexEntry& a, const TIndexEntry& b) {
      return comparator.CompareEntries(a, b, record) < 0;
    });
  });
  index.list.Assign(order);
  if (listener != nullptr) listener->buildProgress(100, false, true);
}

// Turns record numbers read from ".idx" into entries. Records are read only when the comparator's
// summaries need them; otherwise the accessor returns null. The swap frees the saved vector's
// memory.
void TVelaDataManager::MakeSavedEntries(IndexState& index) {
  if (index.saved.empty()) return;
  const TKeyComparator& comparator = *index.comparator;
  std::vector<TIndexEntry> entries(index.saved.size());
  auto make = [&](const std::function<const char*(int32_t)>& record) {
    for (size_t k = 0; k < entries.size(); ++k) {
      const int32_t r = index.saved[k];
      const char* rec = record(r);
      entries[k] = {comparator.Prefix(rec), r, comparator.Hint(rec)};
    }
  };
  if (comparator.SummariesReadRecords()) {
    WithEveryRecord(make);
  } else {
    make([](int32_t) { return nullptr; });
  }
  index.list.Assign(entries);
  std::vector<int32_t>().swap(index.saved);
}

// One pass over the list comparing neighbours: their prefixes and hints
// settle most pairs without reading the records; the records of the pairs
// ahead are fetched while the present pair is compared (the list visits
// them in key order, scattered over the table).
bool TVelaDataManager::InKeyOrder(const IndexState& index) {
  // The list is copied into a vector so entry p+kAhead can be reached directly for prefetching.
  std::vector<TIndexEntry> entries;
  entries.reserve(static_cast<size_t>(index.list.Count()));
  index.list.VisitFrom(0, [&](const TIndexEntry& entry) {
    entries.push_back(entry);
    return true;
  });
  constexpr size_t kAhead = 16;
  const TKeyComparator& comparator = *index.comparator;
  bool ordered = true;
  WithEveryRecord([&](const std::function<const char*(int32_t)>& record) {
    for (size_t p = 1; p < entries.size() && ordered; ++p) {
      if (p + kAhead < entries.size()) PrefetchRecord(entries[p + kAhead].recordNo);
      // Equal neighbours pass, and the first pair out of order stops the loop.
      ordered = comparator.CompareEntries(entries[p - 1], entries[p], record) <= 0;
    }
  });
  return ordered;
}

void TVelaDataManager::RebuildAllIndexes() {
  // Every index is invalidated before any is built, so each is rebuilt from the records.
  for (IndexState& index : indexes_) index.Invalidate();
  for (int i = 0; i < IndexCount(); ++i) BuildIndex(i);
}

void TVelaDataManager::RebuildIndexes() {
  std::lock_guard lock(mutex_);
  RebuildAllIndexes();
}

// The new entry goes after the last entry whose key is not greater, so it ends its run of equal
// keys. The position is returned.
int32_t TVelaDataManager::InsertEntry(IndexState& index, const char* record, int32_t r) {
  const TKeyComparator& comparator = *index.comparator;
  TIndexEntry added{comparator.Prefix(record), r, comparator.Hint(record)};
  auto recordOf = [this](int32_t n) { return RecordAt(n); };
  auto notAfter = [&](const TIndexEntry& e) {
    return comparator.CompareEntry(e, recordOf, record, added.prefix, added.hint) <= 0;
  };
  int32_t count = index.list.Count();
  // Appends usually carry the highest key (the id index): try the end first.
  int32_t position = count > 0 && notAfter(index.list.Entry(count - 1)) ? count : index.list.PartitionPoint(notAfter);
  index.list.Insert(position, added);
  return position;
}

// Returns the first position whose key is not less than key: a lower bound, with partialChars
// limiting the comparison.
int32_t TVelaDataManager::FindKey(int i, const char* key, int partialChars) {
  std::lock_guard lock(mutex_);
  BuildIndex(i);
  return SearchKey(i, key, partialChars);
}

// Takes no lock: callers hold mutex_. The entries are built from saved record numbers before the
// search, in case the list was only loaded.
int32_t TVelaDataManager::SearchKey(int i, const char* key, int partialChars) {
  if (!indexes_[static_cast<size_t>(i)].valid) BuildIndex(i);
  IndexState& index = indexes_[static_cast<size_t>(i)];
  MakeSavedEntries(index);
  const TKeyComparator& comparator = *index.comparator;
  uint64_t prefix = comparator.Prefix(key);
  uint32_t hint = comparator.Hint(key);
  auto recordOf = [this](int32_t n) { return RecordAt(n); };
  return index.list.PartitionPoint([&](const TIndexEntry& e) {
    return comparator.CompareEntry(e, recordOf, key, prefix, hint, partialChars) < 0;
  });
}

int32_t TVelaDataManager::FindRecord(int i, int32_t r) {
  std::lock_guard lock(mutex_);
  // Record numbers outside the table give -1 without building the index.
  if (r < 0 || r >= header_.recordCount) return -1;
  BuildIndex(i);
  return SearchRecord(i, r);
}

// Also used on a list not yet checked (keeping it in step with a change):
// wherever the searches miss, the record is looked for along the whole list.
int32_t TVelaDataManager::SearchRecord(int i, int32_t r) {
  if (!indexes_[static_cast<size_t>(i)].valid) BuildIndex(i);
  IndexState& index = indexes_[static_cast<size_t>(i)];
  MakeSavedEntries(index);
  const TKeyComparator& comparator = *index.comparator;
  const char* current = RecordAt(r);
  // The key record is copied into scratch_, so the search key does not rest on the pointer from
  // RecordAt while other records are fetched.
  scratch_.assign(current, current + layout_.recordSize);
  uint64_t prefix = comparator.Prefix(scratch_.data());
  uint32_t hint = comparator.Hint(scratch_.data());
  auto recordOf = [this](int32_t n) { return RecordAt(n); };
  int32_t count = index.list.Count();
  if (hint != 0) {
    // The record lies among the entries of its prefix and hint: find the
    // first of them, then look along them without reading records.
    int32_t first = index.list.PartitionPoint([&](const TIndexEntry& e) {
      // Orders by prefix, then by hint when the entry has one, and only otherwise by a full record
      // comparison.
      if (e.prefix != prefix) return e.prefix < prefix;
      if (e.hint != 0) return e.hint < hint;
      return comparator.Compare(RecordAt(e.recordNo), scratch_.data()) < 0;
    });
    bool found = false;
    int32_t p = index.list.VisitFrom(first, [&](const TIndexEntry& entry) {
      found = entry.recordNo == r;
      // The walk goes on while entries share the prefix and have no hint or one not above the
      // record's hint.
      return !found && entry.prefix == prefix && (entry.hint == 0 || entry.hint <= hint);
    });
    if (found) return p;
  } else {
    bool found = false;
    // With no hint, the walk starts at the key's lower bound and continues along entries with an
    // equal key.
    int32_t p = index.list.VisitFrom(SearchKey(i, scratch_.data()), [&](const TIndexEntry& entry) {
      found = entry.recordNo == r;
      return !found && comparator.CompareEntry(entry, recordOf, scratch_.data(), prefix, hint) == 0;
    });
    if (found) return p;
  }
  for (int32_t p = 0; p < count; ++p)  // the list is out of order: look everywhere
    if (index.list.At(p) == r) return p;
  return -1;
}

int32_t TVelaDataManager::IndexEntry(int i, int32_t p) {
  std::lock_guard lock(mutex_);
  BuildIndex(i);
  return indexes_[static_cast<size_t>(i)].list.At(p);
}

std::vector<int32_t> TVelaDataManager::IndexList(int i) {
  std::lock_guard lock(mutex_);
  BuildIndex(i);
  return indexes_[static_cast<size_t>(i)].list.ToVector();
}

void TVelaDataManager::LoadIndexes() {
  // A read shorter than the file size leaves an empty image, which Decode treats as a file that
  // says nothing.
  std::vector<char> image(static_cast<size_t>(std::max<int64_t>(idx_->GetSize(), 0)));
  idx_->SetPosition(0);
  // An index file that cannot be read is one that says nothing: the
  // indexes are made again from the records.
  if (idx_->Read(image.data(), static_cast<int64_t>(image.size())) != static_cast<int64_t>(image.size())) image.clear();
  TIndexFileContent content = TIndexFile::Decode(image, header_.version, fields_, header_.recordCount, true,
                                                 static_cast<uint32_t>(header_.changeCounter));
  idxChangeCounter_ = content.changeCounter;
  indexes_.clear();
  // When headers decode, each index gets a comparator. On an empty table it is valid at once; with
  // decoded lists it keeps them unchecked; without them it is built just below.
  if (content.headersRead) {
    for (size_t i = 0; i < content.headers.size(); ++i) {
      IndexState state;
      state.header = std::move(content.headers[i]);
      MakeComparator(state);
      if (header_.recordCount == 0) {
        state.valid = state.checked = true;
      } else if (content.listsRead) {
        // Trusted for now: checked before its first query (IndexState).
        state.saved = std::move(content.lists[i]);
        state.valid = true;
      }
      indexes_.push_back(std::move(state));
    }
    for (int i = 0; i < IndexCount(); ++i)
      if (!indexes_[static_cast<size_t>(i)].valid) BuildIndex(i);
    return;
  }
  // Without readable headers, the automatic indexes are made again: every field gets its own when
  // more than one automatic header was decoded.
  auto automatic = std::count_if(content.headers.begin(), content.headers.end(),
                                 [](const IndexHeaderType& h) { return h.Automatic(); });
  AddAutomaticIndexes(automatic > 1);
  if (readOnly_) return;
  try {
    SaveIndexFile();
  } catch (const std::exception&) {
    // The table opens all the same; the index file is written at the close.
  }
}

void TVelaDataManager::SaveIndexFileIfStale() {
  std::lock_guard lock(mutex_);
  if (readOnly_ || idx_ == nullptr) return;
  // The first 4 bytes of ".idx" hold the change counter, read in host byte order. The file is kept
  // only if 16 bytes were read and the counter matches the table's.
  char header[16] = {};
  idx_->SetPosition(0);
  const int64_t read = idx_->Read(header, sizeof header);
  uint32_t onDisk = 0;
  std::memcpy(&onDisk, header, sizeof onDisk);
  if (read == static_cast<int64_t>(sizeof header) && onDisk == static_cast<uint32_t>(header_.changeCounter)) return;
  SaveIndexFile();
}

void TVelaDataManager::SaveIndexFile() {
  std::lock_guard lock(mutex_);
  if (readOnly_ || idx_ == nullptr) return;
  // Temporary indexes are left out. Lists are written only for a non-empty table, and IndexList
  // builds any index that needs it.
  std::vector<const IndexHeaderType*> headers;
  std::vector<std::vector<int32_t>> lists;
  for (int i = 0; i < IndexCount(); ++i) {
    if (indexes_[static_cast<size_t>(i)].header.Temporary()) continue;
    headers.push_back(&indexes_[static_cast<size_t>(i)].header);
    if (header_.recordCount > 0) lists.push_back(IndexList(i));
  }
  std::vector<const std::vector<int32_t>*> listRefs;
  for (const auto& list : lists) listRefs.push_back(&list);
  auto counter = static_cast<uint32_t>(header_.changeCounter);
  std::vector<char> image = TIndexFile::Encode(counter, header_.version, headers, listRefs, header_.recordCount);
  // SetSize after the write cuts off the tail of a longer old file. idxChangeCounter_ changes only
  // once the write has returned.
  WriteAtomically([&] {
    idx_->SetPosition(0);
    idx_->WriteBuffer(image.data(), static_cast<int64_t>(image.size()));
    idx_->SetSize(static_cast<int64_t>(image.size()));
  });
  idxChangeCounter_ = counter;
}

}  // namespace ombrel::engine
