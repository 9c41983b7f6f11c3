#pragma once

#include <functional>
#include <string>

namespace ombrel::engine {

class TVelaTable;

// What an application knows of one of its tables, handed to the repair
// (TVelaDatabase::RepairLayouts, TVelaTable::SetRepairLayout) so that the
// engine need not know the application:
//   - define sets FieldDefs and CreateIndexDefs of a closed cursor as the
//     table was created. A table whose header cannot be read is made anew
//     from it and filled from the record slots its layout gives; a table
//     missing from the database is created empty; a repaired table gets
//     every index of it that it lacks.
//   - accept, when set, tells whether a record the repair keeps makes sense
//     to the application: the cursor is the rebuilt table in insert state
//     holding the record's values. A record it refuses is dropped and
//     counted as lost.
struct TTableLayout {
  std::string tableName;
  std::function<void(TVelaTable& table)> define;
  std::function<bool(TVelaTable& record)> accept;
};

}  // namespace ombrel::engine
