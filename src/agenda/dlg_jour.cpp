/*
 * Edits one day definition in a modal dialog. The caller's setters load the first day, last day,
 * marks and title. showEvent copies them into the controls through Activate, and done copies the
 * controls back only on Accepted. Moving "Jusqu'au" runs OnLastDayChanged, which keeps "Férié" and
 * "Titre" enabled only while both pickers show the same day. The marks travel as a sum, 1 for
 * "Férié" plus 2 for "Vacances", so 3 means both.
 */
#include "agenda/dlg_jour.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "agenda/agenda_schema.h"
#include "app/date_format.h"
#include "app/dialog_buttons.h"
#include "app/dialog_keys.h"

namespace ombrel::agenda {
namespace {

// Both pickers use the agenda locale and its long date format, so the two days are shown alike.
QDateEdit* LongDatePicker(const QString& name) {
  auto* picker = new QDateEdit;
  picker->setObjectName(name);
  picker->setLocale(app::AgendaLocale());
  picker->setDisplayFormat(app::AgendaLocale().dateFormat(QLocale::LongFormat));
  return picker;
}

}  // namespace

TFDlgJour::TFDlgJour(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FDlgJour"));
  setWindowTitle(QStringLiteral("Définition"));
  setFixedSize(kClientWidth, kClientHeight);

  m_dtpDu = LongDatePicker(QStringLiteral("dtpDu"));
  // "Du" is shown but never edited: the first day comes only from setFirstDay.
  m_dtpDu->setEnabled(false);
  m_dtpAu = LongDatePicker(QStringLiteral("dtpAu"));
  m_dtpAu->setCalendarPopup(true);
  m_edTitre = new QLineEdit;
  m_edTitre->setObjectName(QStringLiteral("edTitre"));
  m_edTitre->setMaxLength(AgendaSchema::kTitreSize);  // one Windows-1252 byte per character in the table
  QFont bold = m_edTitre->font();
  bold.setBold(true);
  m_edTitre->setFont(bold);
  m_ckVacances = new QCheckBox(QStringLiteral("Vacances"));
  m_ckVacances->setObjectName(QStringLiteral("ckVacances"));
  m_ckFerie = new QCheckBox(QStringLiteral("Férié"));
  m_ckFerie->setObjectName(QStringLiteral("ckFerie"));
  const app::CancelValidateButtons buttons = app::MakeCancelValidateButtons();
  m_btnAnnuler = buttons.annuler;
  m_btnValider = buttons.valider;

  auto* type = new QGroupBox(QStringLiteral("Type"));
  auto* typeLayout = new QHBoxLayout(type);
  typeLayout->setContentsMargins(8, 2, 8, 2);
  typeLayout->addWidget(m_ckVacances);
  typeLayout->addWidget(m_ckFerie);
  auto* fields = new QGridLayout;
  fields->setVerticalSpacing(4);
  fields->addWidget(new QLabel(QStringLiteral("Du")), 0, 0);
  fields->addWidget(m_dtpDu, 0, 1);
  fields->addWidget(new QLabel(QStringLiteral("Jusqu'au")), 1, 0);
  fields->addWidget(m_dtpAu, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Titre")), 2, 0);
  fields->addWidget(m_edTitre, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);
  layout->addLayout(fields);
  layout->addWidget(type);
  layout->addStretch(1);
  layout->addLayout(buttons.row);

  // Only "Jusqu'au" is watched. Activate blocks this signal while it loads, so the enabled state
  // it sets stands until the user moves the date.
  connect(m_dtpAu, &QDateEdit::dateChanged, this, &TFDlgJour::OnLastDayChanged);
  connect(m_btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_btnValider, &QPushButton::clicked, this, &QDialog::accept);
}

void TFDlgJour::showEvent(QShowEvent* event) {
  Activate();
  QDialog::showEvent(event);
}

void TFDlgJour::Activate() {
  const QDate first = app::QDateOf(m_firstDay);
  const QSignalBlocker quiet(m_dtpAu);  // the dates handed in are no change of the user's
  // The old range is cleared before the dates are set, so a range left from an earlier opening
  // cannot clamp the new last day.
  m_dtpAu->clearMinimumDate();
  m_dtpAu->clearMaximumDate();
  m_dtpDu->setDate(first);
  m_dtpAu->setDate(app::QDateOf(m_lastDay));
  // The picker may go from the last day handed in up to 31 December of the first day's year, so a
  // run of days never crosses into the next year.
  m_dtpAu->setDateRange(app::QDateOf(m_lastDay), QDate(first.year(), 12, 31));
  // Marks outside 0 to 3 check neither box, and done writes back only values from 0 to 3.
  m_ckFerie->setChecked(m_marks == 1 || m_marks == 3);
  m_ckVacances->setChecked(m_marks == 2 || m_marks == 3);
  m_edTitre->setText(m_title);
  // Both are enabled here whatever the two dates are; only a later date change re-derives them.
  m_ckFerie->setEnabled(true);
  m_edTitre->setEnabled(true);
  m_edTitre->setFocus();
}

void TFDlgJour::OnLastDayChanged() {
  // The same day in both pickers means a single day, which is the only case with a holiday mark
  // and a title.
  const bool oneDay = m_dtpAu->date() == m_dtpDu->date();
  m_ckFerie->setEnabled(oneDay);
  m_edTitre->setEnabled(oneDay);
}

void TFDlgJour::keyPressEvent(QKeyEvent* event) {
  if (!app::CloseOnEnterOrEscape(*this, *event)) QDialog::keyPressEvent(event);
}

void TFDlgJour::done(int result) {
  if (result == Accepted) {
    const app::DateValue chosen = app::DateValueOf(m_dtpAu->date());
    // The later of the chosen day and the first day, so lastDay never comes before firstDay.
    m_lastDay = chosen > m_firstDay ? chosen : m_firstDay;
    // For example, both boxes checked gives 1 + 2 = 3. The boxes and the title are read even while
    // they are disabled.
    m_marks = (m_ckFerie->isChecked() ? 1 : 0) + (m_ckVacances->isChecked() ? 2 : 0);
    m_title = m_edTitre->text();
  }
  QDialog::done(result);
}

}  // namespace ombrel::agenda
