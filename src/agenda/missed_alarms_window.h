#pragma once

#include <QWidget>
#include <vector>

#include "agenda/agenda_store.h"
#include "agenda/missed_alarms.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ombrel::agenda {

// "Alertes manquées": one window for every alarm that fell while the agenda
// was off or the computer slept, oldest first, each with its day, time and
// text and a box that marks the task done (or not done) in the agenda at
// once. It shows the first kShownMax alarms and says how many there are.
// Stays on top of the other windows, like the alarm windows, and frees
// itself when closed.
class TMissedAlarmsWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShownMax = 50;
  // Columns of the list.
  enum Column { kFait, kDate, kHeure, kTache };

  explicit TMissedAlarmsWindow(AgendaStore& agenda, QWidget* parent = nullptr);

  // Adds the alarms not listed yet (a task is listed once) and shows the
  // list anew, oldest first.
  void Add(const std::vector<MissedAlarm>& missed);

  int count() const { return static_cast<int>(m_missed.size()); }
  QLabel* lbNombre() const { return m_lbNombre; }
  QTreeWidget* list() const { return m_list; }
  QPushButton* btnFermer() const { return m_btnFermer; }

 signals:
  // A box changed a task's done mark in the agenda.
  void tasksChanged();

 private:
  void Fill();
  void OnItemChanged(QTreeWidgetItem* item, int column);

  AgendaStore& m_agenda;
  std::vector<MissedAlarm> m_missed;  // oldest first
  bool m_filling = false;
  QLabel* m_lbNombre = nullptr;
  QTreeWidget* m_list = nullptr;
  QPushButton* m_btnFermer = nullptr;
};

}  // namespace ombrel::agenda
