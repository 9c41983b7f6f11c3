/*
 * Turns the capture window's client area into either a PDF page on the desktop or a picture file
 * the user picks. Both commands first build a TCapturePreparation, so the window is in its picture
 * layout when GrabClientArea runs. Its destructor puts the window back when the command returns or
 * throws.
 */
#include "mainwindow/calendar_print.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include "app/file_dialogs.h"
#include "app/user_file.h"
#include "mainwindow/calendar_pdf.h"
#include "mainwindow/capture_preparation.h"
#include "mainwindow/capture_window.h"
#include "platform/qt/folders.h"

namespace ombrel::mainwindow {

TCalendarPrint::TCalendarPrint(TCaptureWindow& window, app::FileDialogs& dialogs, const platform::Folders& folders,
                               OpenDocument openDocument)
    : m_window(window), m_dialogs(dialogs), m_folders(folders), m_openDocument(std::move(openDocument)) {}

QString TCalendarPrint::PdfPath(const QString& monthTitle) const {
  return m_folders.Desktop() + QStringLiteral("/Calendrier Ombrel - ") + monthTitle + QStringLiteral(".pdf");
}

void TCalendarPrint::PrintCalendar() {
  TCapturePreparation preparation(m_window);
  const QString path = PdfPath(m_window.MonthTitle());
  // mkpath creates the desktop folder and any missing parents, so the PDF writer never meets an
  // absent folder.
  QDir().mkpath(m_folders.Desktop());
  WriteCalendarPdf(m_window.GrabClientArea(), path);
  // The viewer's result is ignored: "Agrandir" runs whether or not a viewer took the file.
  m_openDocument(path);
  m_window.Agrandir();
}

void TCalendarPrint::ExportCalendarImage() {
  TCapturePreparation preparation(m_window);
  std::optional<QString> path;
  // The dialog runs under the normal cursor. WithNormalCursor brings the hourglass back
  // afterwards, also when the dialog throws.
  preparation.WithNormalCursor([&] {
    path = m_dialogs.Ask({app::FileDialogRequest::Kind::kSavePicture,
                          QStringLiteral("Enregistrer l'image sous..."),
                          {QStringLiteral("Fichiers image JPEG (*.jpg)"), QStringLiteral("Fichiers image Bitmap (*.bmp)")},
                          QStringLiteral("jpg"),
                          m_folders.Documents()});
  });
  // A cancelled dialog leaves path empty and nothing is written. The picture is grabbed only after
  // the dialog has closed.
  if (path) SaveCalendarPicture(m_window.GrabClientArea(), *path);
}

void SaveCalendarPicture(const QImage& picture, const QString& path) {
  // Example: "Mars.Bmp" gives the suffix "Bmp", upper-cased to "BMP", so a bitmap is written;
  // "x.jpeg" or a name without a suffix gives JPEG.
  const bool bitmap = QFileInfo(path).suffix().toUpper() == QStringLiteral("BMP");
  // Without an alpha channel the bitmap writer writes 24 bits per pixel.
  const QImage opaque = picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
  app::WriteUserFile(path, [&](QIODevice& device) { return opaque.save(&device, bitmap ? "BMP" : "JPG"); });
}

}  // namespace ombrel::mainwindow
