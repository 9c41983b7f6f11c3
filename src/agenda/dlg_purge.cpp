/*
 * Asks for the range of days and the task status of a purge, then runs the purge after a
 * confirmation. setDays stores today and the selected date, and showEvent puts them into the two
 * pickers. After exec, the accessors read the pickers and the checked radio button directly.
 * OpenPurge ties this together: Cancel returns false, and OK asks the question and purges on Yes.
 * It returns true whether or not the purge ran.
 */
#include "agenda/dlg_purge.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/clock.h"
#include "app/date_format.h"
#include "app/dialog_buttons.h"
#include "app/dialog_keys.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"

namespace ombrel::agenda {
namespace {

const QString kQuestion = QStringLiteral("Supprimer les taches ");

// A numeric day/month/year picker in the agenda locale.
QDateEdit* DateSpinField(const QString& name) {
  auto* field = new QDateEdit;
  field->setObjectName(name);
  field->setLocale(app::AgendaLocale());
  field->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  return field;
}

}  // namespace

TFDlgPurge::TFDlgPurge(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDlgPurge"));
  setWindowTitle(QStringLiteral("Purger les tâches"));
  setMinimumWidth(kMinimumWidth);

  m_seDu = DateSpinField(QStringLiteral("seDu"));
  m_seAu = DateSpinField(QStringLiteral("seAu"));
  m_rgStatut = new QGroupBox(QStringLiteral(" Concerne les tâches "));
  m_rgStatut->setObjectName(QStringLiteral("rgStatut"));
  // The group is exclusive and starts with no button checked, so status() gives kNone until the
  // user picks one.
  m_statuts = new QButtonGroup(this);
  auto* statusLayout = new QVBoxLayout(m_rgStatut);
  for (auto [status, caption] : {std::pair{PurgeStatus::kAll, QStringLiteral("toutes")},
                                 std::pair{PurgeStatus::kDone, QStringLiteral("réalisées")},
                                 std::pair{PurgeStatus::kNotDone, QStringLiteral("non réalisées")}}) {
    auto* button = new QRadioButton(caption);
    // Each button's id is its PurgeStatus value, which status() and statusButton() cast back.
    m_statuts->addButton(button, static_cast<int>(status));
    statusLayout->addWidget(button);
  }
  const app::CancelValidateButtons buttons = app::MakeCancelValidateButtons();
  m_btnAnnuler = buttons.annuler;
  m_btnValider = buttons.valider;

  auto* days = new QFormLayout;
  days->addRow(QStringLiteral("A partir du"), m_seDu);
  days->addRow(QStringLiteral("jusqu'au"), m_seAu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addLayout(days);
  layout->addWidget(m_rgStatut);
  layout->addLayout(buttons.row);

  connect(m_btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_btnValider, &QPushButton::clicked, this, &QDialog::accept);
}

void TFDlgPurge::setDays(app::DateValue today, app::DateValue selectedDate) {
  m_today = today;
  m_selectedDate = selectedDate;
}

void TFDlgPurge::showEvent(QShowEvent* event) {
  // The earlier day always goes in "A partir du". For example, with today after the selected date,
  // the selected date opens the range and today closes it.
  m_seDu->setDate(app::QDateOf(std::min(m_today, m_selectedDate)));
  m_seAu->setDate(app::QDateOf(std::max(m_today, m_selectedDate)));
  m_seDu->setFocus();
  QDialog::showEvent(event);
}

void TFDlgPurge::keyPressEvent(QKeyEvent* event) {
  if (!app::CloseOnEnterOrEscape(*this, *event)) QDialog::keyPressEvent(event);
}

app::DateValue TFDlgPurge::firstDay() const {
  return app::DateValueOf(m_seDu->date());
}

app::DateValue TFDlgPurge::lastDay() const {
  return app::DateValueOf(m_seAu->date());
}

PurgeStatus TFDlgPurge::status() const {
  // checkedId is -1 while no button is checked.
  const int checked = m_statuts->checkedId();
  // Any other id is a PurgeStatus value, because the constructor used those values as ids.
  return checked < 0 ? PurgeStatus::kNone : static_cast<PurgeStatus>(checked);
}

QRadioButton* TFDlgPurge::statusButton(PurgeStatus status) const {
  // Null for a status that has no button.
  return qobject_cast<QRadioButton*>(m_statuts->button(static_cast<int>(status)));
}

bool OpenPurge(AgendaStore& store, QWidget* parent, app::DateValue selectedDate) {
  TFDlgPurge dialog(parent);
  // Today is read from the app clock at the moment of the call.
  dialog.setDays(app::Clock::TodayValue(), selectedDate);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The question comes only after OK. Answering No leaves the store unchanged but still returns
  // true.
  if (app::ShowMessage(app::MessageKind::kConfirmation, kQuestion, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, parent) == QMessageBox::Yes) {
    // The busy cursor lasts for the purge.
    app::HourglassCursor hourglass;
    PurgeTasks(store, dialog.firstDay(), dialog.lastDay(), dialog.status());
  }
  return true;
}

}  // namespace ombrel::agenda
