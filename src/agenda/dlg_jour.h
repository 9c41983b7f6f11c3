#pragma once

#include <QDialog>
#include <QString>

#include "app/date_helpers.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace ombrel::agenda {

// "Définition": the title and marks of a day, or the vacation mark of a run
// of days. The caller sets the first day, the last day, the marks and the
// title, then runs exec(); on OK (Valider, Enter) the four values are the
// user's: the last day is the date of "Jusqu'au" (the first day when it is
// not after it), the marks 1 for "Férié" plus 2 for "Vacances". Cancel
// (Annuler, Escape) leaves them as they were set.
//
// Each opening shows "Du" (fixed) on the first day and "Jusqu'au" on the
// last day, which the user may move on up to 31 December of the first day's
// year but not before the last day handed in. "Férié" and "Titre" are
// offered, and stay so only while "Jusqu'au" equals "Du" (they are then
// about the first day alone).
class TFDlgJour : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 252;
  static constexpr int kClientHeight = 194;

  explicit TFDlgJour(QWidget* parent = nullptr);

  void setFirstDay(app::DateValue day) { m_firstDay = day; }
  app::DateValue firstDay() const { return m_firstDay; }
  void setLastDay(app::DateValue day) { m_lastDay = day; }
  app::DateValue lastDay() const { return m_lastDay; }
  void setMarks(int marks) { m_marks = marks; }
  int marks() const { return m_marks; }
  void setTitle(const QString& title) { m_title = title; }
  const QString& title() const { return m_title; }

  void done(int result) override;

  QDateEdit* dtpDu() const { return m_dtpDu; }
  QDateEdit* dtpAu() const { return m_dtpAu; }
  QLineEdit* edTitre() const { return m_edTitre; }
  QCheckBox* ckVacances() const { return m_ckVacances; }
  QCheckBox* ckFerie() const { return m_ckFerie; }
  QPushButton* btnAnnuler() const { return m_btnAnnuler; }
  QPushButton* btnValider() const { return m_btnValider; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate();
  void OnLastDayChanged();

  app::DateValue m_firstDay = 0;
  app::DateValue m_lastDay = 0;
  int m_marks = 0;
  QString m_title;

  QDateEdit* m_dtpDu = nullptr;
  QDateEdit* m_dtpAu = nullptr;
  QLineEdit* m_edTitre = nullptr;
  QCheckBox* m_ckVacances = nullptr;
  QCheckBox* m_ckFerie = nullptr;
  QPushButton* m_btnAnnuler = nullptr;
  QPushButton* m_btnValider = nullptr;
};

}  // namespace ombrel::agenda
