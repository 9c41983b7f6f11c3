#include "agenda/dlg_report.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/month_calendar.h"
#include "app/process_state.h"

namespace ombrel::agenda {

TFDlgReport::TFDlgReport(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("FDlgReport"));
  setWindowTitle(QStringLiteral("Reporter au "));
  setFixedSize(kWidth, kHeight);

  m_mcReport = new app::TMonthCalendar;
  m_mcReport->setObjectName(QStringLiteral("mcReport"));
  m_btnAnnuler = new QPushButton(QStringLiteral("Annuler"));
  m_btnAnnuler->setObjectName(QStringLiteral("btnAnnuler"));
  m_btnValider = new QPushButton(QStringLiteral("Valider"));
  m_btnValider->setObjectName(QStringLiteral("btnValider"));
  for (QPushButton* button : {m_btnAnnuler, m_btnValider}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_btnAnnuler);
  buttons->addWidget(m_btnValider);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 6);
  layout->setSpacing(6);
  layout->addWidget(m_mcReport, 1);
  layout->addLayout(buttons);

  connect(m_btnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_btnValider, &QPushButton::clicked, this, &TFDlgReport::Validate);
}

void TFDlgReport::showEvent(QShowEvent* event) {
  m_mcReport->ApplyTheme(app::CurrentSettings());
  m_mcReport->setSelectedDate(app::QDateOf(m_date));
  m_mcReport->setFocus();
  QDialog::showEvent(event);
}

void TFDlgReport::Validate() {
  m_date = app::DateValueOf(m_mcReport->selectedDate());
  accept();
}

void TFDlgReport::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TFDlgReport::closeEvent(QCloseEvent* event) {
  event->ignore();
}

std::optional<app::DateValue> AskPostponeDate(QWidget* parent, const QPoint& topLeft, app::DateValue day) {
  TFDlgReport dialog(parent);
  dialog.setDate(day);
  dialog.move(topLeft);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.date();
}

}  // namespace ombrel::agenda
