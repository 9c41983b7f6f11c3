#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/access/vela_table.h"
#include "engine/table/index_header.h"
#include "engine/table/vela_data_manager.h"

namespace ombrel::bench {

// The agenda's task table (fields and the "ind_heure_texte" index) as the
// benchmarks and campaigns create it through the cursor.
inline void DefineTaskTable(engine::TVelaTable& table) {
  using namespace engine;
  table.FieldDefs().Clear();
  table.FieldDefs().Add("id", ftAutoInc);
  table.FieldDefs().Add("quand", ftDateTime);
  table.FieldDefs().Add("heure", ftDateTime);
  table.FieldDefs().Add("texte", ftString, 100);
  table.FieldDefs().Add("couleur", ftInteger);
  table.FieldDefs().Add("alarme", ftInteger);
  table.FieldDefs().Add("termine", ftInteger);
  table.FieldDefs().Add("prog_id", ftInteger);
  table.CreateIndexDefs = {{"ind_heure_texte", "heure;texte", "", "", 0}};
}

// Posts count agenda-shaped tasks through an open task-table cursor, task i
// on day firstDay + i % days at one of 48 half hours, every third one done;
// each is its own series.
inline void PostTasks(engine::TVelaTable& table, int count, double firstDay, int days) {
  for (int i = 0; i < count; ++i) {
    const double day = firstDay + i % days;
    table.Append();
    table.FieldByName("quand").SetAsDateTime(day);
    table.FieldByName("heure").SetAsDateTime(day + (i % 48) / 48.0);
    table.FieldByName("texte").SetAsString("tâche numéro " + std::to_string(i));
    table.FieldByName("couleur").SetAsInteger(255);
    table.FieldByName("alarme").SetAsInteger(-1);
    table.FieldByName("termine").SetAsInteger(i % 3 == 0);
    table.FieldByName("prog_id").SetAsInteger(table.FieldByName("id").AsInteger());
    table.Post();
  }
}

// Copies a field's stored value into a record image of table storage and
// clears the field's NULL bit; used to fill large tables without the cursor.
inline void PutStoredField(const engine::TRecordLayout& layout, std::vector<char>& record, int field,
                           const void* value, size_t size) {
  std::memcpy(record.data() + layout.fieldOffsets[static_cast<size_t>(field)], value, size);
  record[static_cast<size_t>(layout.nullMapOffset + field / 8)] &= static_cast<char>(~(1 << (field % 8)));
}

// Appends count records straight to table storage, record n filled by
// fill(n, put) where put(field, value, size) stores one field; the records
// reach the file in one flush at the end.
template <typename Fill>
void AppendStoredRecords(engine::TVelaDataManager& storage, size_t count, Fill fill) {
  storage.SetAutoFlush(false);
  for (size_t n = 0; n < count; ++n) {
    std::vector<char> record = storage.NewRecordBuffer();
    fill(n, [&](int field, const void* value, size_t size) {
      PutStoredField(storage.Layout(), record, field, value, size);
    });
    storage.qvAppendRecord(record.data(), -1);
  }
  storage.SetAutoFlush(true);
  storage.FlushBuffers();
}

}  // namespace ombrel::bench
