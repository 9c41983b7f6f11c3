#pragma once

#include <QString>
#include <optional>

#include "app/date_helpers.h"

namespace ombrel::agenda {

class AgendaDatabase;
class DatesFile;

// The day table's range operations over tableJour. Both close tableJour at
// the end and reopen it with its index, also after an error.
class DayImport {
 public:
  // Re-initialises the days first..last (both included) from the DATES.TXT
  // of dataFolder: deletes the range's rows, then appends a row for every
  // day line in the range. A missing or faulty file shows its warning and
  // changes nothing (the whole file is checked first). Returns whether the
  // days were imported. REQUIRES: the cursors open; first, last whole days.
  static bool ImportDates(AgendaDatabase& database, const QString& dataFolder, app::DateValue first,
                          app::DateValue last);
  // The DATES.TXT of dataFolder when it is there and sound; otherwise shows
  // the file's warning and gives nothing.
  static std::optional<DatesFile> CheckedDatesFile(const QString& dataFolder);
  // Empties titre and ferie of every row of first..last; the rows stay.
  static void ClearDays(AgendaDatabase& database, app::DateValue first, app::DateValue last);
};

}  // namespace ombrel::agenda
