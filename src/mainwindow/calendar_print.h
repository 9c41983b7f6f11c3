#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace ombrel::app {
class FileDialogs;
}
namespace ombrel::platform {
class Folders;
}

namespace ombrel::mainwindow {

class TCaptureWindow;

// "Calendrier" and "Exporter l'image du calendrier...": the month grid in
// the full-screen layout, over its background, as a PDF page on the desktop
// or as a picture file. Both run with the window prepared for its picture
// (TCapturePreparation) and put it back also after an error, which then
// leaves the call.
class TCalendarPrint {
 public:
  // Hands a file to the user's viewer; false when no viewer took it.
  using OpenDocument = std::function<bool(const QString& path)>;

  // Every reference must outlive the object.
  TCalendarPrint(TCaptureWindow& window, app::FileDialogs& dialogs, const platform::Folders& folders,
                 OpenDocument openDocument);

  // "Calendrier": writes "Calendrier Ombrel - <month title>.pdf" in the
  // desktop folder (WriteCalendarPdf; an earlier one is replaced), opens it
  // with the viewer and runs "Agrandir".
  void PrintCalendar();
  // "Exporter l'image du calendrier...": the dialog "Enregistrer l'image
  // sous..." (JPEG and bitmap filters, extension "jpg", documents folder,
  // preview), then the picture saved with SaveCalendarPicture.
  void ExportCalendarImage();

  // The PDF file of the month title.
  QString PdfPath(const QString& monthTitle) const;

 private:
  TCaptureWindow& m_window;
  app::FileDialogs& m_dialogs;
  const platform::Folders& m_folders;
  OpenDocument m_openDocument;
};

// Saves picture to path: a Windows bitmap of 24 bits per pixel when path's
// extension is ".bmp" in any case, otherwise a JPEG file at the encoder's
// default quality. Throws AgendaError as app::WriteUserFile does.
void SaveCalendarPicture(const QImage& picture, const QString& path);

}  // namespace ombrel::mainwindow
