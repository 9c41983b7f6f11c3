#pragma once

#include <QDialog>
#include <QString>

#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::reparer {

// The repair utility's only form, created and never shown. Creating it does
// all the work: unless the agenda runs (its window class "TFCalend" answers)
// or no Jours.edb is found (DatabaseLocation), it salvages that file as the
// agenda's start-up does (AgendaSalvage: a copy of the damaged file is kept,
// every readable record of "JOUR" and "TACHE" is kept in a rebuilt, compact
// container) and shows one message box with the outcome: the records kept
// and lost and the place of the copy when anything was lost. The caller
// ends the program right after.
//
// Engine errors during the repair are not caught here: the cursor comes back
// and the exception leaves the constructor for the application's report.
class TFRepar : public QDialog {
  Q_OBJECT

 public:
  // candidates: where Jours.edb is looked for, in order (DatabaseLocation).
  explicit TFRepar(const QStringList& candidates, QWidget* parent = nullptr);

  // The engine components, as the form holds them.
  engine::TVelaDatabase DataBase{this};
  engine::TVelaTable tableJour{this};
  engine::TVelaTable tableTACHE{this};

 private:
  void SetUpComponents();
  void FormCreate(const QStringList& candidates);
  void Repair(const QString& path);
};

}  // namespace ombrel::reparer
