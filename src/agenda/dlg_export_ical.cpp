/*
 * A modal choice between exporting the given year's tasks or every task. Ask builds the dialog on
 * the stack and runs it. Cancel maps to no value, and OK maps to the scope of the checked radio
 * button.
 */
#include "agenda/dlg_export_ical.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ombrel::agenda {

TDlgExportIcal::TDlgExportIcal(int year, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FExportIcal"));
  setWindowTitle(QStringLiteral("Exporter au format iCalendar"));

  auto* explanation = new QLabel(
      QStringLiteral("Le fichier .ics s'ouvre dans les autres agendas (téléphone, messagerie, agenda en ligne)."));
  explanation->setWordWrap(true);
  m_rbAnnee = new QRadioButton(QStringLiteral("Les tâches de l'année %1").arg(year));
  m_rbAnnee->setObjectName(QStringLiteral("rbAnnee"));
  // The year is preselected. The two radio buttons share the group box, so they are mutually
  // exclusive and scope() tests only one.
  m_rbAnnee->setChecked(true);
  m_rbToutes = new QRadioButton(QStringLiteral("Toutes les tâches de l'agenda"));
  m_rbToutes->setObjectName(QStringLiteral("rbToutes"));
  auto* group = new QGroupBox(QStringLiteral("Tâches à exporter"));
  auto* choices = new QVBoxLayout(group);
  choices->addWidget(m_rbAnnee);
  choices->addWidget(m_rbToutes);

  m_btnOk = new QPushButton(QStringLiteral("OK"));
  m_btnOk->setObjectName(QStringLiteral("btnOk"));
  // OK is the default button, so Enter accepts.
  m_btnOk->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"));
  cancel->setObjectName(QStringLiteral("btnAnnuler"));
  // Annuler never becomes the default, even when it has the focus.
  cancel->setAutoDefault(false);
  connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnOk);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(explanation);
  layout->addWidget(group);
  layout->addLayout(buttons);
  setFixedWidth(460);
}

IcalExportScope TDlgExportIcal::scope() const {
  // Anything other than rbToutes checked means the year.
  return m_rbToutes->isChecked() ? IcalExportScope::kAll : IcalExportScope::kYear;
}

std::optional<IcalExportScope> TDlgExportIcal::Ask(int year, QWidget* parent) {
  TDlgExportIcal dialog(year, parent);
  // Annuler, Escape or closing the window all give nullopt.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.scope();
}

}  // namespace ombrel::agenda
