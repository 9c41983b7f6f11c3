/*
 * Implements the record cache. Record turns a record number into a page number through perPage_.
 * LoadedPage then looks that page up, checking the last page used before slotOfPage_. On a miss,
 * LoadPage picks a slot with PageToUse, unmaps the slot's old page and refills it through the
 * loader. pageNoOfSlot_ and slotOfPage_ are inverse maps, and lastPageNo_ with lastSlot_ caches
 * the latest hit; it is reassigned or reset wherever a mapping changes.
 */
#include "engine/table/records_array.h"

#include <cstring>

#include "engine/container/engine_error.h"

namespace ombrel::engine {

TqvRecordsArray::TqvRecordsArray(int32_t recordSize, int32_t pageCount, int32_t recordsPerPage, Loader loader)
    : perPage_(recordsPerPage), loader_(std::move(loader)) {
  for (int32_t i = 0; i < pageCount; ++i) pages_.push_back(std::make_unique<TRecordsPage>(recordSize, recordsPerPage));
  // Every slot starts empty; slotOfPage_ grows on demand as page numbers are loaded.
  pageNoOfSlot_.assign(static_cast<size_t>(pageCount), -1);
}

TRecordsPage* TqvRecordsArray::LoadedPage(int32_t pageNo) {
  if (pageNo == lastPageNo_) return pages_[lastSlot_].get();
  if (pageNo < 0 || static_cast<size_t>(pageNo) >= slotOfPage_.size()) return nullptr;
  int32_t slot = slotOfPage_[static_cast<size_t>(pageNo)];
  if (slot < 0) return nullptr;
  lastPageNo_ = pageNo;
  lastSlot_ = static_cast<size_t>(slot);
  return pages_[lastSlot_].get();
}

size_t TqvRecordsArray::PageToUse(int32_t appendPageNo) {
  size_t best = pages_.size();
  for (size_t s = 0; s < pages_.size(); ++s) {
    const TRecordsPage& page = *pages_[s];
    // An empty or unloaded slot is taken at once, in slot order.
    if (pageNoOfSlot_[s] < 0 || !page.Loaded()) return s;
    // Locked pages and the append page are passed over; of the rest, the smallest lastUse wins,
    // e.g. 7 over 12.
    if (page.lockCount > 0 || pageNoOfSlot_[s] == appendPageNo) continue;
    if (best == pages_.size() || page.lastUse < pages_[best]->lastUse) best = s;
  }
  if (best == pages_.size()) throw EngineError("TqvRecordsArray.GetPageToUse - There are no free pages.");
  // Reaching here means a loaded page is given up, which GaveUpPage reports.
  gaveUpPage_ = true;
  return best;
}

TRecordsPage& TqvRecordsArray::LoadPage(int32_t pageNo, int32_t recordCount) {
  // The append page holds the last record, e.g. 1000 records at 256 per page give page 3. When
  // that page is the one being loaded, -1 excludes no slot.
  int32_t appendPageNo = recordCount > 0 ? (recordCount - 1) / perPage_ : -1;
  size_t slot = PageToUse(appendPageNo == pageNo ? -1 : appendPageNo);
  // The slot's old page loses its mapping in both directions before the slot is reused.
  if (pageNoOfSlot_[slot] >= 0) slotOfPage_[static_cast<size_t>(pageNoOfSlot_[slot])] = -1;
  pageNoOfSlot_[slot] = -1;
  TRecordsPage& page = *pages_[slot];
  page.Unload();
  int32_t first = pageNo * perPage_;
  // The last page may be short: with 1000 records at 256 per page, page 3 holds 232.
  int32_t count = std::min(perPage_, recordCount - first);
  char* out = page.Load(first, count);
  loader_(first, count, out);
  // slotOfPage_ grows to cover the page number, and the new entries are -1.
  if (static_cast<size_t>(pageNo) >= slotOfPage_.size()) slotOfPage_.resize(static_cast<size_t>(pageNo) + 1, -1);
  slotOfPage_[static_cast<size_t>(pageNo)] = static_cast<int32_t>(slot);
  pageNoOfSlot_[slot] = pageNo;
  lastPageNo_ = pageNo;
  lastSlot_ = slot;
  return page;
}

char* TqvRecordsArray::Record(int32_t r, int32_t recordCount) {
  int32_t pageNo = r / perPage_;
  TRecordsPage* page = LoadedPage(pageNo);
  if (page == nullptr) page = &LoadPage(pageNo, recordCount);
  // Touch advances the clock, so PageToUse can find the least recently used page.
  Touch(*page);
  return page->GetRecordPtr(r);
}

const char* TqvRecordsArray::LoadedRun(int32_t r, int32_t& together) {
  TRecordsPage* page = LoadedPage(r / perPage_);
  if (page == nullptr || r < page->First() || r >= page->First() + page->Count()) return nullptr;
  // The run ends at the page's last loaded record; e.g. First 256, Count 256 and r 300 give 212.
  together = page->First() + page->Count() - r;
  return page->GetRecordPtr(r);
}

void TqvRecordsArray::Append(const char* record, int32_t r) {
  TRecordsPage* page = LoadedPage(r / perPage_);
  // When the page is not loaded, nothing is cached; a later load reads the record through the
  // loader.
  if (page != nullptr) page->AppendRecord(record);
}

void TqvRecordsArray::DropLast(int32_t last) {
  int32_t pageNo = last / perPage_;
  TRecordsPage* page = LoadedPage(pageNo);
  if (page == nullptr) return;
  page->DeleteLastRecord();
  // An emptied page is unmapped. lastSlot_ is its slot because LoadedPage just returned it.
  if (page->Count() == 0) {
    page->Unload();
    pageNoOfSlot_[lastSlot_] = -1;
    slotOfPage_[static_cast<size_t>(pageNo)] = -1;
    lastPageNo_ = -1;
  }
}

void TqvRecordsArray::LockRecordPage(int32_t r) {
  TRecordsPage* page = LoadedPage(r / perPage_);
  if (page == nullptr) throw EngineError("TqvRecordsArray.LockRecordPage - Page is already unloaded.");
  ++page->lockCount;
}

void TqvRecordsArray::UnlockRecordPage(int32_t r) {
  TRecordsPage* page = LoadedPage(r / perPage_);
  if (page == nullptr) throw EngineError("TqvRecordsArray.UnlockRecordPage - Page is already unloaded.");
  // Unlocking never takes lockCount below zero.
  if (page->lockCount > 0) --page->lockCount;
}

bool TqvRecordsArray::AnyLocked() const {
  for (const auto& page : pages_)
    if (page->Loaded() && page->lockCount > 0) return true;
  return false;
}

void TqvRecordsArray::Clear() {
  // Pages keep their memory; only the mappings, the last-hit cache and the give-up flag are reset.
  for (auto& page : pages_) page->Unload();
  pageNoOfSlot_.assign(pages_.size(), -1);
  slotOfPage_.clear();
  lastPageNo_ = -1;
  gaveUpPage_ = false;
}

}  // namespace ombrel::engine
