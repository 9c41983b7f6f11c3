/*
 * Builds the ordered list of places where the agenda database is looked for, and picks the first
 * of them that exists as a file. Candidates is called first, and Find then walks its result.
 */
#include "reparer/database_location.h"

#include <QDir>
#include <QFileInfo>

#include "app/unit_startup.h"

namespace ombrel::reparer {

QStringList DatabaseLocation::Candidates(const QStringList& arguments, const QString& programFolder,
                                         const platform::Folders& folders) {
  // A single argument is taken as the whole database path and replaces both default places.
  if (arguments.size() == 1) return {arguments.front()};
  const QDir programs(programFolder);
  const QString dataFolder = app::UnitStartup::ChooseDataFolder(programs.filePath(QStringLiteral("OmbrelDesk")), folders);
  QStringList candidates{programs.filePath(QStringLiteral("Jours.edb"))};
  const QString inDataFolder = dataFolder + QStringLiteral("Jours.edb");
  // Absolute paths are compared so that the same file is not listed twice when the data folder is
  // the program folder.
  if (QFileInfo(inDataFolder).absoluteFilePath() != QFileInfo(candidates.front()).absoluteFilePath())
    candidates << inDataFolder;
  return candidates;
}

QString DatabaseLocation::Find(const QStringList& candidates) {
  for (const QString& candidate : candidates)
    if (QFileInfo(candidate).isFile()) return candidate;
  return {};
}

}  // namespace ombrel::reparer
