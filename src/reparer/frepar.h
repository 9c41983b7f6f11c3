#pragma once

#include <QDialog>
#include <QString>

#include "engine/access/vela_database.h"
#include "engine/access/vela_table.h"

namespace ombrel::reparer {

// The repair utility's only form, created and never shown. Creating it does
// all the work: unless the agenda runs (its window class "TFCalend" answers)
// or Jours.edb is missing beside the program, it repairs the tables "JOUR"
// and "TACHE" of that file, compacts it and shows one message box with the
// outcome. The caller ends the program right after.
//
// Engine errors during the repair are not caught here: the cursor comes back
// and the exception leaves the constructor for the application's report.
class TFRepar : public QDialog {
  Q_OBJECT

 public:
  // folder: where Jours.edb is looked for (the program's own folder).
  explicit TFRepar(const QString& folder, QWidget* parent = nullptr);

  // The engine components, as the form holds them.
  engine::TVelaDatabase DataBase{this};
  engine::TVelaTable tableJour{this};
  engine::TVelaTable tableTACHE{this};

 private:
  void SetUpComponents();
  void FormCreate(const QString& folder);
  void Repair();
};

}  // namespace ombrel::reparer
