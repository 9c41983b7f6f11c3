/*
 * Keeps m_missed, the alarms listed so far sorted by instant, and rebuilds the tree from it on
 * each Add. Each row stores its index into m_missed, so a box change finds its alarm. A change
 * writes the done mark through the agenda store and emits tasksChanged, or puts the box back when
 * the task is gone or the write fails. m_filling keeps rebuilds and reverts from being taken as
 * user changes.
 */
#include "agenda/missed_alarms_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/date_format.h"
#include "app/text_helpers.h"
#include "app/write_failure_message.h"

namespace ombrel::agenda {
namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 360;

QString CountText(int count) {
  // Example: 73 alarms give "Les 50 plus anciennes des 73 alertes manquées sont affichées."
  if (count > TMissedAlarmsWindow::kShownMax)
    return QStringLiteral("Les %1 plus anciennes des %2 alertes manquées sont affichées.")
        .arg(TMissedAlarmsWindow::kShownMax)
        .arg(count);
  // Only exactly 1 takes the singular; 0 gives "0 alertes manquées."
  return count == 1 ? QStringLiteral("1 alerte manquée.") : QStringLiteral("%1 alertes manquées.").arg(count);
}

QString OneLine(const QString& texte) {
  QString line = texte;
  // Only CR LF pairs become spaces; the tooltip keeps the full text.
  line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  return line;
}

}  // namespace

TMissedAlarmsWindow::TMissedAlarmsWindow(AgendaStore& agenda, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_agenda(agenda) {
  setObjectName(QStringLiteral("FAlertesManquees"));
  // Once the window is freed, the watch's QPointer turns null and the watch builds a new window
  // next time.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Alertes manquées"));
  resize(kWidth, kHeight);

  auto* explanation = new QLabel(QStringLiteral(
      "Ces alertes sont passées pendant que l'agenda était arrêté ou l'ordinateur en veille ; "
      "elles n'ont pas sonné. Cochez les tâches faites."));
  explanation->setWordWrap(true);
  m_lbNombre = new QLabel;
  m_lbNombre->setObjectName(QStringLiteral("lbNombre"));
  m_list = new QTreeWidget;
  m_list->setObjectName(QStringLiteral("lvAlertes"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({QStringLiteral("Fait"), QStringLiteral("Date"), QStringLiteral("Heure"),
                           QStringLiteral("Tâche")});
  m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  m_list->header()->setStretchLastSection(true);
  // Fill and the revert also fire itemChanged when setting boxes, hence m_filling.
  connect(m_list, &QTreeWidget::itemChanged, this, &TMissedAlarmsWindow::OnItemChanged);
  m_btnFermer = new QPushButton(QStringLiteral("Fermer"));
  m_btnFermer->setObjectName(QStringLiteral("btnFermer"));
  m_btnFermer->setDefault(true);
  connect(m_btnFermer, &QPushButton::clicked, this, &QWidget::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_lbNombre, 1);
  buttons->addWidget(m_btnFermer);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
}

void TMissedAlarmsWindow::Add(const std::vector<MissedAlarm>& missed) {
  for (const MissedAlarm& alarm : missed) {
    // A task already listed keeps its first alarm, even one with another instant.
    const bool listed = std::any_of(m_missed.begin(), m_missed.end(),
                                    [&](const MissedAlarm& m) { return m.task.id == alarm.task.id; });
    if (!listed) m_missed.push_back(alarm);
  }
  // stable_sort keeps alarms with equal instants in arrival order.
  std::stable_sort(m_missed.begin(), m_missed.end(),
                   [](const MissedAlarm& a, const MissedAlarm& b) { return a.instant < b.instant; });
  Fill();
}

void TMissedAlarmsWindow::Fill() {
  m_filling = true;
  m_list->clear();
  // The list is cleared and rebuilt, so row i always matches m_missed[i].
  const size_t shown = std::min<size_t>(m_missed.size(), kShownMax);
  for (size_t i = 0; i < shown; ++i) {
    const TaskRow& task = m_missed[i].task;
    auto* item = new QTreeWidgetItem(m_list);
    item->setCheckState(kFait, task.termine == 1 ? Qt::Checked : Qt::Unchecked);
    item->setData(kFait, Qt::UserRole, static_cast<int>(i));
    item->setText(kDate, app::CapitaliseWords(app::LongDateText(task.quand)));
    item->setText(kHeure, app::HourMinuteText(task.heure));
    item->setText(kTache, OneLine(task.texte));
    item->setToolTip(kTache, task.texte);
  }
  m_lbNombre->setText(CountText(count()));
  m_filling = false;
}

void TMissedAlarmsWindow::OnItemChanged(QTreeWidgetItem* item, int column) {
  if (m_filling || column != kFait) return;
  // Add reorders m_missed only before Fill rebuilds, so the stored index stays valid.
  MissedAlarm& alarm = m_missed[static_cast<size_t>(item->data(kFait, Qt::UserRole).toInt())];
  const int termine = item->checkState(kFait) == Qt::Checked ? 1 : 0;
  // A box set back to the stored mark writes nothing.
  if (alarm.task.termine == termine) return;
  // The task is read again so the write keeps edits made elsewhere and changes only termine.
  std::optional<TaskRow> task = m_agenda.TaskById(alarm.task.id);
  if (task) {
    task->termine = termine;
    // A false result falls through to the revert below.
    if (app::WrittenOrTold(QStringLiteral("La tâche n'a pas été enregistrée"), [&] { m_agenda.UpdateTask(*task); },
                           this)) {
      alarm.task.termine = termine;
      emit tasksChanged();
      return;
    }
  }
  // Deleted meanwhile, or not saved: the box shows the mark as it is.
  m_filling = true;
  item->setCheckState(kFait, alarm.task.termine == 1 ? Qt::Checked : Qt::Unchecked);
  m_filling = false;
}

}  // namespace ombrel::agenda
