#pragma once

#include <QString>
#include <QStringList>

namespace ombrel::platform {
class Folders;
}

namespace ombrel::reparer {

// Where Reparer looks for the agenda's Jours.edb, in order: the database
// path given as the program's only argument; otherwise beside the program,
// then in the agenda's data folder (the "Localisation" of OmbrelDesk.ini
// beside the programs, else the documents folder + "/Calendrier Ombrel/").
class DatabaseLocation {
 public:
  // arguments: the program's arguments without its own name.
  static QStringList Candidates(const QStringList& arguments, const QString& programFolder,
                                const platform::Folders& folders);
  // The first candidate that is a file, or an empty text.
  static QString Find(const QStringList& candidates);
};

}  // namespace ombrel::reparer
