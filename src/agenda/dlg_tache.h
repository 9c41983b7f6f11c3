#pragma once

#include <functional>

#include <QDialog>

#include "app/date_helpers.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QTimeEdit;
class QToolButton;

namespace ombrel::agenda {

class AgendaStore;
struct TaskRow;
class TTaskMemo;
class TTimeSpinEdit;

// The task editor: creates a task (and the occurrences of its series) on
// the selected date, edits one existing task, or deletes a task, the rest of
// its series or every task of the day. One instance serves the whole run.
//
// The caller sets the task id (0 for a new task), the selected date and the
// time value, then runs exec(). The close request does the writing: OK with
// an alarm that would ring before the task's midnight is refused with a
// warning and nothing is stored; the two wide deletions ask first and, on
// No, leave the dialog open. exec() answers a Result. Writes go to store,
// which must outlive the dialog; the legend labels and "Delai alarme" are
// those of the run's settings object.
class TFDlgTache : public QDialog {
  Q_OBJECT

 public:
  enum Result { kCancel = 0, kOk = 1, kDeleteTask = 2, kDeleteSeries = 3, kDeleteDay = 4 };

  static constexpr int kAlarmPanelHeight = 35;
  static constexpr int kProgPanelHeight = 60;
  static constexpr int kCollapsedHeight = 1;

  explicit TFDlgTache(AgendaStore& store, QWidget* parent = nullptr);

  // Now rounded down to five minutes, as a time of day.
  static app::DateValue NowRoundedToFiveMinutes();

  void setTaskId(int id) { m_taskId = id; }
  int taskId() const { return m_taskId; }
  void setSelectedDate(app::DateValue day) { m_selectedDate = day; }
  // The time field's value as a time of day; 0 means no time.
  void setTimeValue(app::DateValue time);
  app::DateValue timeValue() const;

  // Closes with result once the close request allows it (see the class).
  void done(int result) override;

  QToolButton* btnHeure() const { return m_btnHeure; }
  TTimeSpinEdit* seHeure() const { return m_seHeure; }
  QLabel* lbSansHeure() const { return m_lbSansHeure; }
  QComboBox* cbCouleur() const { return m_cbCouleur; }
  TTaskMemo* memo() const { return m_memo; }
  QComboBox* cbAlarme() const { return m_cbAlarme; }
  QComboBox* cbProg() const { return m_cbProg; }
  QDateEdit* seProgLimD() const { return m_seProgLimD; }
  QTimeEdit* seProgLimH() const { return m_seProgLimH; }
  QCheckBox* ckOuvrable() const { return m_ckOuvrable; }
  QPushButton* btnSupprimer() const { return m_btnSupprimer; }
  QMenu* popSuppr() const { return m_popSuppr; }
  QPushButton* btnAnnuler() const { return m_btnAnnuler; }
  QPushButton* btnValider() const { return m_btnValider; }
  QWidget* panTexte() const { return m_panTexte; }
  QWidget* panAlarme() const { return m_panAlarme; }
  QWidget* panProg() const { return m_panProg; }
  QWidget* panCommandes() const { return m_panCommandes; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildTextPanel();
  void BuildAlarmPanel();
  void BuildProgPanel();
  void BuildCommandPanel();
  void ShowStep();
  void LoadTask();
  void ApplyTimeMode();
  void OnClockButton(bool down);
  void OnRepetitionChanged();
  void SetPanelHeight(QWidget* panel, int height);
  void FitHeight();
  void SetMemoBackground(bool done);

  // Runs a save or a deletion; when the agenda's file refuses it, says so
  // (lost: the start of the message) and answers false: the editor then
  // stays open as it is, with what the user typed.
  bool Saved(const QString& lost, const std::function<void()>& write);
  bool SaveExisting();
  bool SaveNew();
  bool WriteCommonFields(TaskRow& row);
  void DeleteSeries();
  void DeleteDay();

  AgendaStore& m_store;
  int m_taskId = 0;
  app::DateValue m_selectedDate = 0;

  QWidget* m_panTexte = nullptr;
  QWidget* m_panAlarme = nullptr;
  QWidget* m_panProg = nullptr;
  QWidget* m_panCommandes = nullptr;
  QToolButton* m_btnHeure = nullptr;
  TTimeSpinEdit* m_seHeure = nullptr;
  QLabel* m_lbSansHeure = nullptr;
  QComboBox* m_cbCouleur = nullptr;
  TTaskMemo* m_memo = nullptr;
  QComboBox* m_cbAlarme = nullptr;
  QComboBox* m_cbProg = nullptr;
  QLabel* m_lbLimD = nullptr;
  QDateEdit* m_seProgLimD = nullptr;
  QLabel* m_lbLimH = nullptr;
  QTimeEdit* m_seProgLimH = nullptr;
  QCheckBox* m_ckOuvrable = nullptr;
  QPushButton* m_btnSupprimer = nullptr;
  QMenu* m_popSuppr = nullptr;
  QPushButton* m_btnAnnuler = nullptr;
  QPushButton* m_btnValider = nullptr;
};

}  // namespace ombrel::agenda
