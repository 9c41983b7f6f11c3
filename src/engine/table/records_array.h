#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/table/records_page.h"

namespace ombrel::engine {

// The record cache of a table: a fixed number of pages of records. Looking up
// a record finds its page (the last page used is checked first) and loads it
// on a miss through the loader, which reads the ".dat" file and the
// write-back log and deciphers. Pages are chosen for loading in slot order
// (an empty slot first), passing over the append page and locked pages;
// otherwise the least recently used unlocked page is given up.
class TqvRecordsArray {
 public:
  // Fills `out` with records [first, first + count).
  using Loader = std::function<void(int32_t first, int32_t count, char* out)>;

  TqvRecordsArray(int32_t recordSize, int32_t pageCount, int32_t recordsPerPage, Loader loader);

  int32_t RecordsPerPage() const { return perPage_; }
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }

  // The cached slot of record r. REQUIRES: 0 <= r < recordCount.
  // Raises "TqvRecordsArray.GetPageToUse - There are no free pages." when
  // every page is locked.
  char* Record(int32_t r, int32_t recordCount);
  // The cached slot of record r when its page is loaded, else nullptr;
  // never loads.
  const char* LoadedRecord(int32_t r) {
    int32_t together = 0;
    return LoadedRun(r, together);
  }
  // As LoadedRecord; `together` is then the number of records from r on
  // that lie one after the other in the cache (the rest of r's page).
  const char* LoadedRun(int32_t r, int32_t& together);
  // Record r was appended (recordCount now includes it): put it on the
  // append page when that page is loaded.
  void Append(const char* record, int32_t r);
  // The last record (number last) is gone.
  void DropLast(int32_t last);
  // Raises "TqvRecordsArray.LockRecordPage - Page is already unloaded." /
  // "TqvRecordsArray.UnlockRecordPage - Page is already unloaded.".
  void LockRecordPage(int32_t r);
  void UnlockRecordPage(int32_t r);
  bool AnyLocked() const;
  // A loaded page had to be given up for another: the table does not fit.
  bool GaveUpPage() const { return gaveUpPage_; }
  void Clear();

 private:
  TRecordsPage* LoadedPage(int32_t pageNo);
  TRecordsPage& LoadPage(int32_t pageNo, int32_t recordCount);
  size_t PageToUse(int32_t appendPageNo);
  void Touch(TRecordsPage& page) { page.lastUse = ++clock_; }

  int32_t perPage_;
  Loader loader_;
  std::vector<std::unique_ptr<TRecordsPage>> pages_;
  std::vector<int32_t> pageNoOfSlot_;  // page number held by each slot, -1 none
  std::vector<int32_t> slotOfPage_;    // slot holding each page number, -1 none
  int32_t lastPageNo_ = -1;
  size_t lastSlot_ = 0;
  uint64_t clock_ = 0;
  bool gaveUpPage_ = false;
};

}  // namespace ombrel::engine
