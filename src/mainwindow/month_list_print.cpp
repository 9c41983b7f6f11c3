/*
 * Prints the month's task list. PrintMonthTasks builds the rows under an hourglass cursor and,
 * when a default printer exists, paints them there with PaintMonthList. Otherwise WritePdfInstead
 * offers to paint the same rows into an A4 PDF in the documents folder. PaintMonthList lays rows
 * out in 96-dpi pixels scaled to the device, so row heights match the screen layout.
 */
#include "mainwindow/month_list_print.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include "agenda/month_task_lists.h"
#include "app/agenda_error.h"
#include "app/date_format.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/mini_html.h"
#include "app/printers.h"
#include "app/user_file.h"
#include "platform/qt/folders.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kPrintFontSize = 11;
constexpr double kLayoutDpi = 96;  // the rows are laid out in screen pixels, as on the grid

const QString kNoPrinterQuestion = QStringLiteral(
    "Aucune imprimante n'est installée : la liste des tâches du mois ne peut pas être imprimée.\r\n"
    "Souhaitez-vous l'enregistrer dans un fichier PDF de vos documents ?");

}  // namespace

TMonthListPrint::TMonthListPrint(agenda::AgendaReader& agenda, app::Printers& printers, const platform::Folders& folders)
    : m_agenda(agenda), m_printers(printers), m_folders(folders) {}

QString TMonthListPrint::PdfPath(app::DateValue selectedDate) const {
  return m_folders.Documents() + QStringLiteral("/Liste des tâches - ") + app::MonthYearText(selectedDate) +
         QStringLiteral(".pdf");
}

void TMonthListPrint::PrintMonthTasks(app::DateValue selectedDate) {
  QStringList rows;
  std::unique_ptr<QPrinter> printer;
  {
    // The hourglass lasts to the end of this block. That covers a whole print, or only the
    // building of the rows when there is no printer, so the question below shows the normal
    // cursor.
    app::HourglassCursor hourglass;
    // Rows are built before the printer is looked up, so the PDF gets the same rows.
    rows = agenda::MonthPrintRows(m_agenda, selectedDate);
    printer = m_printers.DefaultPrinter();
    if (printer) {
      printer->setDocName(QStringLiteral("Liste des tâches du mois"));
      PaintMonthList(*printer, rows);
      return;
    }
  }
  WritePdfInstead(rows, selectedDate);
}

void TMonthListPrint::WritePdfInstead(const QStringList& rows, app::DateValue selectedDate) {
  // Any answer but Yes writes nothing.
  if (app::ShowMessage(app::MessageKind::kWarning, kNoPrinterQuestion, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  const QString path = PdfPath(selectedDate);
  // WriteUserFile gives the device to write to; the lambda answers true once the list is painted.
  app::WriteUserFile(path, [&rows](QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setTitle(QStringLiteral("Liste des tâches du mois"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    PaintMonthList(writer, rows);
    return true;
  });
  app::ShowMessage(app::MessageKind::kInformation,
                   QStringLiteral("La liste des tâches du mois a été enregistrée dans :\r\n") + path);
}

void PaintMonthList(QPagedPaintDevice& device, const QStringList& rows) {
  QPainter painter;
  // A device that cannot start painting raises AgendaError with the printing error text.
  if (!painter.begin(&device)) throw app::AgendaError(QStringLiteral("Erreur à l'impression de la liste des tâches"));
  // E.g. a 600-dpi device gives a scale of 6.25, so the page width and height in layout pixels are
  // the device's divided by 6.25, and a 15-pixel font comes out about 94 device pixels tall.
  const double scale = device.logicalDpiX() / kLayoutDpi;
  painter.scale(scale, scale);
  const int pageWidth = static_cast<int>(device.width() / scale);
  const int pageHeight = static_cast<int>(device.height() / scale);
  // A size in pixels of the layout: a size in points would be taken at the
  // printer's resolution and scaled a second time.
  QFont font(QStringLiteral("Tahoma"));
  // qRound(11 * 96 / 72) = qRound(14.67) = 15 pixels.
  font.setPixelSize(qRound(kPrintFontSize * kLayoutDpi / 72));
  // Empty rows take the height of a single space, so a blank row still leaves a line of space.
  const int emptyRowHeight = app::WrappedMiniHtmlHeight(QStringLiteral(" "), font, pageWidth);
  int y = 0;
  for (const QString& row : rows) {
    const int height = row.isEmpty() ? emptyRowHeight : app::WrappedMiniHtmlHeight(row, font, pageWidth);
    // The y > 0 test lets a row taller than a page start at the top of a page, instead of breaking
    // to a new page again and again.
    if (y > 0 && y + height > pageHeight) {
      device.newPage();
      y = 0;
    }
    app::DrawWrappedMiniHtml(painter, QRect(0, y, pageWidth, height), row, font, Qt::black);
    y += height;
  }
  painter.end();
}

}  // namespace ombrel::mainwindow
