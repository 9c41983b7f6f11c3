#pragma once

#include <QString>

#include "agenda/agenda_salvage.h"

namespace ombrel::agenda {

// The French texts that tell the user what a salvage of the agenda did.
class SalvageMessages {
 public:
  // "Tâches récupérées : K, perdues : L.\r\nJours récupérés : K, perdus : L."
  static QString Counts(const AgendaSalvage::Outcome& outcome);
  // Where the copy of the damaged file is: "Le fichier endommagé est
  // conservé sous le nom :\r\n<copy>" (empty without a copy).
  static QString KeptCopy(const AgendaSalvage::Outcome& outcome);
  // Why a salvage did not start (kNotStarted): no room for the copy of
  // path, with the sizes in megabytes, or the copy could not be written.
  static QString NotStarted(const AgendaSalvage::Outcome& outcome, const QString& path);

  // At start-up: the agenda was repaired with losses.
  static QString StartupLosses(const AgendaSalvage::Outcome& outcome);
  // At start-up: nothing of path could be read; a new agenda replaced it.
  static QString StartupNotAnAgenda(const AgendaSalvage::Outcome& outcome, const QString& path);
};

}  // namespace ombrel::agenda
