/*
 * Writes DATES.TXT's days into JOUR, or blanks the days of a range. ImportDates checks the whole
 * file before touching the table, deletes every row in the range, then appends the file's days
 * that fall in it. ClearDays keeps the rows and empties them. Both run inside OnJour, which
 * reopens tableJour afterwards even when the work throws.
 */
#include "agenda/day_import.h"

#include <functional>

#include "agenda/agenda_database.h"
#include "agenda/agenda_text.h"
#include "agenda/dates_file.h"
#include "app/message_box.h"
#include "engine/access/field.h"

namespace ombrel::agenda {

using namespace ombrel::engine;

namespace {

// Both ends are included.
bool InRange(app::DateValue day, app::DateValue first, app::DateValue last) { return day >= first && day <= last; }

// Runs work on tableJour, then closes and reopens it whatever happened.
void OnJour(AgendaDatabase& database, const std::function<void(TVelaTable&)>& work) {
  try {
    work(database.tableJour());
  } catch (...) {
    // The table is reopened before the error goes on, as it is after normal work.
    database.ReopenJour();
    throw;
  }
  database.ReopenJour();
}

}  // namespace

std::optional<DatesFile> DayImport::CheckedDatesFile(const QString& dataFolder) {
  DatesFile file = DatesFile::Load(dataFolder);
  // A faulty file shows its warning and gives nothing, so JOUR is never changed from a partly
  // checked file.
  if (file.problem() == DatesFile::Problem::kNone) return file;
  app::ShowMessage(app::MessageKind::kWarning, file.Warning());
  return std::nullopt;
}

bool DayImport::ImportDates(AgendaDatabase& database, const QString& dataFolder, app::DateValue first,
                            app::DateValue last) {
  const std::optional<DatesFile> file = CheckedDatesFile(dataFolder);
  if (!file) return false;
  OnJour(database, [&](TVelaTable& jour) {
    jour.First();
    while (!jour.Eof()) {
      // The cursor moves on only when a row is kept; after Delete the loop looks at the cursor
      // again without calling Next.
      if (InRange(jour.FieldByName("quand").AsDateTime(), first, last)) {
        jour.Delete();
      } else {
        jour.Next();
      }
    }
    for (const DatesLine& line : file->lines()) {
      // Days of the file outside the range are ignored, so days outside the range keep their rows.
      if (!InRange(line.quand, first, last)) continue;
      jour.Append();
      jour.FieldByName("quand").SetAsDateTime(line.quand);
      jour.FieldByName("ferie").SetAsInteger(line.ferie);
      jour.FieldByName("titre").SetAsString(ToStoredText(line.titre));
      jour.Post();
    }
  });
  return true;
}

void DayImport::ClearDays(AgendaDatabase& database, app::DateValue first, app::DateValue last) {
  OnJour(database, [&](TVelaTable& jour) {
    for (jour.First(); !jour.Eof(); jour.Next()) {
      // Rows in the range keep their date; ferie and titre are emptied and each row is posted on
      // its own.
      if (!InRange(jour.FieldByName("quand").AsDateTime(), first, last)) continue;
      jour.Edit();
      jour.FieldByName("ferie").SetAsInteger(0);
      jour.FieldByName("titre").SetAsString("");
      jour.Post();
    }
  });
}

}  // namespace ombrel::agenda
