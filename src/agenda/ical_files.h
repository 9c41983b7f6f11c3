#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "app/date_helpers.h"

class QWidget;

namespace ombrel::app {
class FileDialogs;
}
namespace ombrel::platform {
class Folders;
}

namespace ombrel::agenda {

class AgendaStore;

// The tasks an iCalendar export takes.
enum class IcalExportScope { kYear, kAll };

// The commands that carry tasks between the agenda and iCalendar files
// (IcalExport, IcalImport), in the documents folder by default. A cancelled
// dialog writes nothing.
class IcalFiles {
 public:
  // Asks which tasks to export, offering the year given; nothing: cancelled.
  using ScopeQuestion = std::function<std::optional<IcalExportScope>(int year)>;

  // zoneId: the IANA name of the user's time zone (see IcalExport). Every
  // reference must outlive the object.
  IcalFiles(AgendaStore& agenda, app::FileDialogs& dialogs, const platform::Folders& folders, QString zoneId,
            ScopeQuestion askScope, QWidget* parent = nullptr);

  // "Exporter au format iCalendar...": the tasks of the selected date's year
  // or all of them, as the user chooses, to a .ics file replaced only once
  // whole. Write errors leave as app::AgendaError.
  void ExportTasks(app::DateValue selectedDate);
  // "Importer un fichier iCalendar...": reads the chosen file whole, shows
  // why it is refused or what it brings (IcalImport::Preview) and, on OK,
  // adds its tasks, saved in the agenda's file when it returns. Answers
  // whether tasks were added.
  bool ImportFile();

 private:
  AgendaStore& m_agenda;
  app::FileDialogs& m_dialogs;
  const platform::Folders& m_folders;
  QString m_zoneId;
  ScopeQuestion m_askScope;
  QWidget* m_parent;
};

}  // namespace ombrel::agenda
