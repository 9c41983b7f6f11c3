#pragma once

#include <QString>
#include <vector>

#include "agenda/dates_file.h"

namespace ombrel::agenda {

// A new agenda database file: the tables JOUR and TACHE with their indexes,
// JOUR holding the given days, TACHE empty.
class NewAgendaFile {
 public:
  // Creates the file at path (an existing file there is replaced) and
  // returns the number of days written. A file whose creation failed is
  // removed again; the engine's error then goes on.
  static int Create(const QString& path, const std::vector<DatesLine>& days);
};

}  // namespace ombrel::agenda
