// ".idx" file of a table: index definitions and sorted record lists.
//
//   OFFSET  SIZE       CONTENT
//   0       4          uint32 change counter of the table when written
//   4       4          int32 number s of saved indexes
//   8       8          double format version (the table's, 4.5)
//   16      variable   s index headers, each:
//                        name, length-prefixed, 256 bytes (21 below 4.5)
//                        int32 key field count n
//                        n x int32 field numbers (-1 the id)
//                        ceil(n/8) ascending map, ceil(n/8) case-blind map
//                        byte all case-insensitive, byte all descending,
//                        byte options (absent below version 2.2)
//   then    s*count*4  each saved index's record numbers as int32, in key
//                      order (only when the table has records)
#include "engine/table/index_file.h"

#include "engine/table/byte_io.h"

namespace ombrel::engine {

using namespace table_bytes;

namespace {

int NameWidth(double version) { return version < 4.5 - 0.0001 ? 21 : 256; }
bool HasOptions(double version) { return version >= 2.2 - 0.0001; }

}  // namespace

std::vector<char> TIndexFile::Encode(uint32_t changeCounter, double tableVersion,
                                     const std::vector<const IndexHeaderType*>& headers,
                                     const std::vector<const std::vector<int32_t>*>& lists, int32_t recordCount) {
  std::vector<char> out;
  AppendInt32(out, static_cast<int32_t>(changeCounter));
  AppendInt32(out, static_cast<int32_t>(headers.size()));
  AppendDouble(out, tableVersion);
  int width = NameWidth(tableVersion);
  for (const IndexHeaderType* h : headers) {
    size_t at = out.size();
    out.resize(at + static_cast<size_t>(width));
    PutShortString(out.data() + at, width, h->name);
    AppendInt32(out, static_cast<int32_t>(h->fieldNos.size()));
    for (int32_t f : h->fieldNos) AppendInt32(out, f);
    AppendBytes(out, h->ascMap.data(), h->ascMap.size());
    AppendBytes(out, h->ciMap.data(), h->ciMap.size());
    out.push_back(static_cast<char>(h->allCaseInsensitive));
    out.push_back(static_cast<char>(h->allDescending));
    if (HasOptions(tableVersion)) out.push_back(static_cast<char>(h->options));
  }
  if (recordCount > 0)
    for (const std::vector<int32_t>* list : lists)
      for (int32_t r : *list) AppendInt32(out, r);
  return out;
}

TIndexFileContent TIndexFile::Decode(const std::vector<char>& image, double tableVersion,
                                     const std::vector<TFieldHeader>& fields, int32_t recordCount, bool wantLists,
                                     uint32_t tableChangeCounter) {
  TIndexFileContent content;
  size_t size = image.size();
  if (size < 16) return content;
  const char* p = image.data();
  content.changeCounter = static_cast<uint32_t>(GetInt32(p));
  int32_t s = GetInt32(p + 4);
  if (s <= 0) return content;
  auto fieldCount = static_cast<int64_t>(fields.size());
  int64_t maxKeys = 10 * (fieldCount + 1) * (fieldCount + 1);
  int width = NameWidth(tableVersion);
  size_t pos = 16;
  auto need = [&](size_t n) { return size - pos >= n; };
  for (int32_t i = 0; i < s; ++i) {
    IndexHeaderType h;
    if (!need(static_cast<size_t>(width) + 4) || !GetShortString(p + pos, width, h.name) || h.name.empty())
      return content;
    pos += static_cast<size_t>(width);
    int32_t n = GetInt32(p + pos);
    pos += 4;
    if (n <= 0 || n > maxKeys) return content;
    auto mapSize = static_cast<size_t>((n + 7) / 8);
    size_t rest = static_cast<size_t>(n) * 4 + 2 * mapSize + 2 + (HasOptions(tableVersion) ? 1 : 0);
    if (!need(rest)) return content;
    for (int32_t k = 0; k < n; ++k, pos += 4) {
      int32_t f = GetInt32(p + pos);
      if (f < kIdFieldNo || f >= fieldCount) return content;
      if (f >= 0 && !IsIndexableType(fields[static_cast<size_t>(f)].type)) return content;
      h.fieldNos.push_back(f);
    }
    h.ascMap.assign(p + pos, p + pos + mapSize);
    pos += mapSize;
    h.ciMap.assign(p + pos, p + pos + mapSize);
    pos += mapSize;
    h.allCaseInsensitive = static_cast<uint8_t>(p[pos++]);
    h.allDescending = static_cast<uint8_t>(p[pos++]);
    if (HasOptions(tableVersion)) h.options = static_cast<uint8_t>(p[pos++]);
    content.headers.push_back(std::move(h));
  }
  content.headersRead = true;
  if (recordCount == 0 || !wantLists || content.changeCounter != tableChangeCounter) return content;
  auto count = static_cast<size_t>(recordCount);
  if ((size - pos) / 4 / count < static_cast<size_t>(s)) return content;
  std::vector<uint8_t> seen(count);
  for (int32_t i = 0; i < s; ++i) {
    std::vector<int32_t> list(count);
    std::fill(seen.begin(), seen.end(), 0);
    for (size_t k = 0; k < count; ++k, pos += 4) {
      int32_t r = GetInt32(p + pos);
      if (r < 0 || r >= recordCount || seen[static_cast<size_t>(r)]) return content;
      seen[static_cast<size_t>(r)] = 1;
      list[k] = r;
    }
    content.lists.push_back(std::move(list));
  }
  content.listsRead = true;
  return content;
}

}  // namespace ombrel::engine
