#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/container/vsfs_format.h"

namespace ombrel::engine {

// Names compare without regard to case. Only ASCII letters fold: names are
// byte strings and the engine keeps no locale of its own.
std::string FoldName(const std::string& name);

// The directory entries in directory order, with two lookups over the
// entries that are not deleted: by (parent, name without regard to case) and
// by parent. Deleted entries stay in the array and leave both lookups.
class TDIRArray {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const FileRec& Item(int index) const { return items_[static_cast<size_t>(index)]; }
  void Append(const FileRec& item);
  // Replaces item index. Raises "TDIRArray.UpdateItem - invalid itemNo = N"
  // and the "old ... position not found" texts when the lookups disagree.
  void UpdateItem(int index, const FileRec& item);
  int FirstDeleted() const { return deleted_.empty() ? -1 : *deleted_.begin(); }
  // Index of the live entry named name in folder parent, -1 when none.
  int Find(int32_t parent, const std::string& name) const;
  // Live entries of folder parent, in name order.
  std::vector<int> Children(int32_t parent) const;
  void Clear();

 private:
  using NameKey = std::pair<int32_t, std::string>;
  void Link(int index);
  void Unlink(int index);

  std::vector<FileRec> items_;
  std::multimap<NameKey, int> byName_;   // (parent, folded name) -> index
  std::multimap<int32_t, int> byParent_;  // parent -> index
  std::set<int> deleted_;
};

}  // namespace ombrel::engine
