#pragma once

#include <QString>
#include <QStringList>

#include "app/date_helpers.h"

class QPagedPaintDevice;

namespace ombrel::agenda {
class AgendaReader;
}
namespace ombrel::app {
class Printers;
}
namespace ombrel::platform {
class Folders;
}

namespace ombrel::mainwindow {

// "Liste des tâches du mois": the rows of MonthPrintRows printed, one row
// under the other in a font of 11 points, to the default printer. Without
// a printer the user is told so and offered the same list as a PDF file in
// the documents folder ("Liste des tâches - <Mois Année>.pdf"). The days
// are read through the agenda, so the selected date never moves.
class TMonthListPrint {
 public:
  // Every reference must outlive the object.
  TMonthListPrint(agenda::AgendaReader& agenda, app::Printers& printers, const platform::Folders& folders);

  void PrintMonthTasks(app::DateValue selectedDate);

  // The PDF written in place of the printing.
  QString PdfPath(app::DateValue selectedDate) const;

 private:
  void WritePdfInstead(const QStringList& rows, app::DateValue selectedDate);

  agenda::AgendaReader& m_agenda;
  app::Printers& m_printers;
  const platform::Folders& m_folders;
};

// Paints rows (mini-HTML) one under the other on the pages of device, with
// the device's margins, starting a page when the next row does not fit.
void PaintMonthList(QPagedPaintDevice& device, const QStringList& rows);

}  // namespace ombrel::mainwindow
