/*
 * Builds the year CSV or month text and writes it to a file the user picks. Both commands go
 * through AskAndWrite, which opens a save dialog in the documents folder, converts the text to
 * Windows-1252, and writes it.
 */
#include "agenda/task_exports.h"

#include "agenda/month_task_lists.h"
#include "agenda/year_task_csv.h"
#include "app/file_dialogs.h"
#include "app/hourglass_cursor.h"
#include "app/user_file.h"
#include "platform/qt/folders.h"
#include "platform/text_encoding.h"

namespace ombrel::agenda {

TaskExports::TaskExports(AgendaReader& agenda, app::FileDialogs& dialogs, const platform::Folders& folders,
                         const app::Settings& settings)
    : m_agenda(agenda), m_dialogs(dialogs), m_folders(folders), m_settings(settings) {}

void TaskExports::ExportYearTasks(app::DateValue selectedDate) {
  QString csv;
  {
    // The hourglass object lives only while the CSV is built and is destroyed before the dialog
    // opens.
    app::HourglassCursor hourglass;
    csv = YearTaskCsv(m_agenda, app::YearOf(selectedDate), m_settings);
  }
  // Qt reads the patterns from the parentheses, separated by spaces.
  AskAndWrite(QStringLiteral("Fichier texte (*.csv *.txt)"), QStringLiteral("csv"), csv);
}

void TaskExports::ExportMonthTasks(app::DateValue selectedDate) {
  // The text is built before the dialog, so it is computed even when the user then cancels.
  AskAndWrite(QStringLiteral("Fichier texte (*.txt)"), QStringLiteral("txt"), MonthTaskText(m_agenda, selectedDate));
}

void TaskExports::AskAndWrite(const QString& filter, const QString& suffix, const QString& text) {
  const std::optional<QString> path = m_dialogs.Ask({app::FileDialogRequest::Kind::kSave,
                                                     QStringLiteral("Enregistrer sous..."),
                                                     {filter},
                                                     suffix,
                                                     m_folders.Documents()});
  // An empty optional means the dialog was cancelled; nothing is written.
  if (!path) return;
  const std::string bytes = platform::Utf8ToWindows1252(text.toUtf8().toStdString());
  app::WriteUserFile(*path, QByteArray::fromStdString(bytes));
}

}  // namespace ombrel::agenda
