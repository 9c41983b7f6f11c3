/*
 * Connects the agenda's iCalendar commands to the user. The export asks the scope, then a save
 * path, reads the tasks from the store and writes the bytes from IcalExport. The import asks for a
 * file, reads it whole through IcalImport::Read and shows its preview; only after OK does it hand
 * the plan to IcalImport::Add. Both dialogs open in the documents folder, and each command stops
 * at the first cancel or refusal.
 */
#include "agenda/ical_files.h"

#include <QFile>
#include <QFileInfo>
#include <limits>

#include "agenda/agenda_store.h"
#include "agenda/ical_export.h"
#include "agenda/ical_import.h"
#include "app/agenda_error.h"
#include "app/clock.h"
#include "app/file_dialogs.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/user_file.h"
#include "app/write_failure_message.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda {
namespace {

// Used by both dialogs; the import offers an all-files filter after it.
const QString kFilter = QStringLiteral("Fichier iCalendar (*.ics *.ical *.ifb)");

// Larger files are no agenda anyone keeps; reading one whole would only
// exhaust the memory.
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// The file's name without its folder, as the import preview shows it.
QString Shown(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

IcalFiles::IcalFiles(AgendaStore& agenda, app::FileDialogs& dialogs, const platform::Folders& folders,
                     QString zoneId, ScopeQuestion askScope, QWidget* parent)
    : m_agenda(agenda),
      m_dialogs(dialogs),
      m_folders(folders),
      m_zoneId(std::move(zoneId)),
      m_askScope(std::move(askScope)),
      m_parent(parent) {}

void IcalFiles::ExportTasks(app::DateValue selectedDate) {
  const int year = app::YearOf(selectedDate);
  // The scope is asked before the path, so cancelling it opens no file dialog.
  const std::optional<IcalExportScope> scope = m_askScope(year);
  if (!scope) return;
  const std::optional<QString> path = m_dialogs.Ask(
      {app::FileDialogRequest::Kind::kSave, QStringLiteral("Enregistrer sous..."), {kFilter}, QStringLiteral("ics"),
       m_folders.Documents()});
  if (!path) return;
  std::string bytes;
  {
    // The hourglass lasts only while the tasks are read and the calendar is built, and is gone
    // before the file is written.
    app::HourglassCursor hourglass;
    const bool all = *scope == IcalExportScope::kAll;
    // kAll spans every date a double can hold. A year spans 1 January to 31 December of the
    // selected date's year: 2024 gives EncodeDate(2024,1,1) to EncodeDate(2024,12,31).
    const std::vector<TaskRow> tasks =
        m_agenda.TasksBetween(all ? std::numeric_limits<double>::lowest() : app::EncodeDate(year, 1, 1),
                              all ? std::numeric_limits<double>::max() : app::EncodeDate(year, 12, 31));
    bytes = IcalExport::Calendar(tasks, m_zoneId, app::Clock::Now());
  }
  app::WriteUserFile(*path, QByteArray::fromStdString(bytes));
}

bool IcalFiles::ImportFile() {
  const std::optional<QString> path = m_dialogs.Ask({app::FileDialogRequest::Kind::kOpen,
                                                     QStringLiteral("Importer un fichier iCalendar"),
                                                     {kFilter, QStringLiteral("Tous les fichiers (*)")},
                                                     QStringLiteral("ics"),
                                                     m_folders.Documents()});
  if (!path) return false;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) {
    app::ShowMessage(app::MessageKind::kError, QStringLiteral("Impossible de lire le fichier %1").arg(*path),
                     QMessageBox::Ok, QMessageBox::NoButton, m_parent);
    return false;
  }
  // The size is checked before readAll, so an oversized file is never loaded. The message gives
  // the limit in Mo, 64 here.
  if (file.size() > kMaxFileBytes) {
    app::ShowMessage(app::MessageKind::kError,
                     QStringLiteral("Ce fichier ne peut pas être importé : il est trop grand pour un agenda (plus "
                                    "de %1 Mo).")
                         .arg(kMaxFileBytes / (1024 * 1024)),
                     QMessageBox::Ok, QMessageBox::NoButton, m_parent);
    return false;
  }
  IcalImportPlan plan;
  try {
    app::HourglassCursor hourglass;
    // Read only builds a plan, so when it throws app::AgendaError the agenda is left as it was.
    plan = IcalImport::Read(file.readAll(), m_agenda);
  } catch (const app::AgendaError& error) {
    app::ShowMessage(app::MessageKind::kError, error.message(), QMessageBox::Ok, QMessageBox::NoButton, m_parent);
    return false;
  }
  const QString preview = IcalImport::Preview(plan, Shown(*path));
  // A file that gives no task only informs and answers false; no confirmation is asked.
  if (plan.tasks.empty()) {
    app::ShowMessage(app::MessageKind::kInformation, preview, QMessageBox::Ok, QMessageBox::NoButton, m_parent);
    return false;
  }
  if (app::ShowMessage(app::MessageKind::kConfirmation,
                       preview + QStringLiteral("\r\n\r\nAjouter ces tâches à l'agenda ?"),
                       QMessageBox::Ok | QMessageBox::Cancel,
                       QMessageBox::Ok, m_parent) != QMessageBox::Ok)
    return false;
  // The add runs through app::WrittenOrTold with this title, and its answer is what ImportFile
  // returns.
  return app::WrittenOrTold(QStringLiteral("Les tâches du fichier n'ont pas été ajoutées"),
                            [&] { IcalImport::Add(m_agenda, plan); }, m_parent);
}

}  // namespace ombrel::agenda
