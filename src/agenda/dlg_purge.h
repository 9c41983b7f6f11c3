#pragma once

#include <QDialog>

#include "agenda/task_operations.h"
#include "app/date_helpers.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ombrel::agenda {

class AgendaStore;

// "Purger les tâches": a range of days ("A partir du" seDu, "jusqu'au" seAu)
// and the tasks it concerns (rgStatut: "toutes", "réalisées", "non
// réalisées", none chosen at opening). The caller sets today and the
// selected date, then runs exec(); each opening puts the earlier of the two
// in "A partir du" and the later in "jusqu'au". "Valider" and Enter close
// with OK, "Annuler" and Escape with Cancel.
class TFDlgPurge : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 300;  // room for the caption

  explicit TFDlgPurge(QWidget* parent = nullptr);

  void setDays(app::DateValue today, app::DateValue selectedDate);

  app::DateValue firstDay() const;
  app::DateValue lastDay() const;
  PurgeStatus status() const;

  QDateEdit* seDu() const { return m_seDu; }
  QDateEdit* seAu() const { return m_seAu; }
  QGroupBox* rgStatut() const { return m_rgStatut; }
  QRadioButton* statusButton(PurgeStatus status) const;
  QPushButton* btnAnnuler() const { return m_btnAnnuler; }
  QPushButton* btnValider() const { return m_btnValider; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  app::DateValue m_today = 0;
  app::DateValue m_selectedDate = 0;

  QDateEdit* m_seDu = nullptr;
  QDateEdit* m_seAu = nullptr;
  QGroupBox* m_rgStatut = nullptr;
  QButtonGroup* m_statuts = nullptr;  // ids: PurgeStatus values
  QPushButton* m_btnAnnuler = nullptr;
  QPushButton* m_btnValider = nullptr;
};

// "Purger les tâches ...": the purge dialog, modal; on OK the question
// "Supprimer les taches " and, on Yes, the purge of the chosen range and
// status (see PurgeTasks). Returns false when the dialog was cancelled (the
// caller refreshes otherwise).
bool OpenPurge(AgendaStore& store, QWidget* parent, app::DateValue selectedDate);

}  // namespace ombrel::agenda
