#pragma once

#include "app/date_helpers.h"

namespace ombrel::app {
class FileDialogs;
struct Settings;
}  // namespace ombrel::app
namespace ombrel::platform {
class Folders;
}

namespace ombrel::agenda {

class AgendaReader;

// The commands that write the selected date's tasks to a file the user
// chooses, in the documents folder by default. The days are read through
// the agenda, so the main window's selected date never moves. Files are
// written in Windows-1252 and replace the chosen file only once whole.
// A cancelled dialog writes nothing. Write errors leave as AgendaError.
class TaskExports {
 public:
  // Every reference must outlive the object.
  TaskExports(AgendaReader& agenda, app::FileDialogs& dialogs, const platform::Folders& folders,
              const app::Settings& settings);

  // "Exporter les tâches de l'année...": the year CSV (YearTaskCsv) of the
  // selected date's year, through the dialog "Enregistrer sous..." (filter
  // "Fichier texte (*.csv *.txt)", extension "csv").
  void ExportYearTasks(app::DateValue selectedDate);
  // "Exporter les tâches du mois...": the month text (MonthTaskText) of the
  // selected date's month, through the dialog "Enregistrer sous..." (filter
  // "Fichier texte (*.txt)", extension "txt").
  void ExportMonthTasks(app::DateValue selectedDate);

 private:
  void AskAndWrite(const QString& filter, const QString& suffix, const QString& text);

  AgendaReader& m_agenda;
  app::FileDialogs& m_dialogs;
  const platform::Folders& m_folders;
  const app::Settings& m_settings;
};

}  // namespace ombrel::agenda
