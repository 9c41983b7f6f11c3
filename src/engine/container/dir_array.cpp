/*
 * Keeps directory entries in a vector and mirrors each live entry into two multimaps, one keyed by
 * parent and ASCII-folded name and one keyed by parent. Deleted entries go only into a set of
 * indexes. Every change goes through Link and Unlink, which derive the keys from the stored
 * record. An entry must therefore be unlinked while its old record is still in place, and relinked
 * after the record is replaced.
 */
#include "engine/container/dir_array.h"

#include <algorithm>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

std::string FoldName(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

void TDIRArray::Link(int index) {
  // Deleted entries are tracked only in deleted_, so FirstDeleted yields the lowest deleted index.
  const FileRec& item = items_[static_cast<size_t>(index)];
  if (item.deleted) {
    deleted_.insert(index);
    return;
  }
  byName_.emplace(NameKey{item.parentId, FoldName(item.fileName)}, index);
  byParent_.emplace(item.parentId, index);
}

void TDIRArray::Unlink(int index) {
  const FileRec& item = items_[static_cast<size_t>(index)];
  if (item.deleted) {
    deleted_.erase(index);
    return;
  }
  // Several entries can share a key, so the pair holding this exact index is searched among them.
  auto names = byName_.equal_range(NameKey{item.parentId, FoldName(item.fileName)});
  auto name = std::find_if(names.first, names.second, [&](const auto& e) { return e.second == index; });
  // Only UpdateItem reaches Unlink, hence the message text.
  if (name == names.second)
    throw EngineError("TDIRArray.UpdateItem - old name position not found. Position = " + std::to_string(index) +
                      ", ItemCount = " + std::to_string(items_.size()) + ", FileName = " + item.fileName);
  byName_.erase(name);
  auto parents = byParent_.equal_range(item.parentId);
  auto parent = std::find_if(parents.first, parents.second, [&](const auto& e) { return e.second == index; });
  if (parent == parents.second)
    throw EngineError("TDIRArray.UpdateItem - old parentID position not found. Position = " + std::to_string(index) +
                      ", ParentID = " + std::to_string(item.parentId));
  byParent_.erase(parent);
}

void TDIRArray::Append(const FileRec& item) {
  items_.push_back(item);
  Link(Count() - 1);
}

void TDIRArray::UpdateItem(int index, const FileRec& item) {
  if (index < 0 || index >= Count()) throw EngineError("TDIRArray.UpdateItem - invalid itemNo = " + std::to_string(index));
  // The order matters: the old keys come from the old record, and the new keys come from the new
  // one.
  Unlink(index);
  items_[static_cast<size_t>(index)] = item;
  Link(index);
}

int TDIRArray::Find(int32_t parent, const std::string& name) const {
  // When names collide, any one of the matching indexes may be returned.
  auto it = byName_.find(NameKey{parent, FoldName(name)});
  return it == byName_.end() ? -1 : it->second;
}

std::vector<int> TDIRArray::Children(int32_t parent) const {
  std::vector<int> children;
  // The empty string sorts first, so this lands on the parent's first key. The walk stops at the
  // next parent and yields indexes in folded-name order.
  auto first = byName_.lower_bound(NameKey{parent, std::string()});
  for (auto it = first; it != byName_.end() && it->first.first == parent; ++it) children.push_back(it->second);
  return children;
}

void TDIRArray::Clear() {
  items_.clear();
  byName_.clear();
  byParent_.clear();
  deleted_.clear();
}

}  // namespace ombrel::engine
