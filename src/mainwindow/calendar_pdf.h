#pragma once

#include <QImage>
#include <QString>

namespace ombrel::mainwindow {

// Writes the calendar's PDF document to path, replacing any file there:
// one page of 366 x 256 points without margins, the picture stretched over
// the rectangle (1, 1)-(365, 255), the title "Calendrier Ombrel", the
// subject "Impression Calendrier Ombrel" and the fixed creation date
// 2009-03-16 17:34:32; no outlines. Throws AgendaError "Erreur à la
// création de <path>" or "Erreur à l'écriture de <path>".
void WriteCalendarPdf(const QImage& picture, const QString& path);

}  // namespace ombrel::mainwindow
