#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ombrel::mainwindow::test {

// The standard output of a poppler tool run on a PDF file (empty when the
// tool fails).
inline QString RunPoppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo says of the file ("-isodates": dates as ISO 8601).
inline QString PdfInfo(const QString& path) { return RunPoppler("pdfinfo", {"-isodates", path}); }

// The text of every page.
inline QString PdfText(const QString& path) { return RunPoppler("pdftotext", {"-enc", "UTF-8", path, "-"}); }

// The first page drawn at dotsPerPoint * 72 dots per inch.
inline QImage PdfFirstPage(const QString& path, int dotsPerPoint) {
  QTemporaryDir folder;
  RunPoppler("pdftoppm", {"-r", QString::number(72 * dotsPerPoint), "-f", "1", "-l", "1", "-singlefile", "-png", path,
                          folder.filePath("page")});
  return QImage(folder.filePath("page.png"));
}

}  // namespace ombrel::mainwindow::test
