/*
 * Picks the day a postponement moves to. The dialog shows a month calendar on the date handed in
 * and closes only through its two buttons; "Valider" copies the calendar's day into date() before
 * accepting. AskPostponeDate runs it modally at a given position and turns Cancel into no value.
 */
#include "agenda/dlg_report.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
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
  const app::CancelValidateButtons buttons = app::MakeCancelValidateButtons();
  m_btnAnnuler = buttons.annuler;
  m_btnValider = buttons.valider;

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 6);
  layout->setSpacing(6);
  layout->addWidget(m_mcReport, 1);
  layout->addLayout(buttons.row);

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
      // Accepting the key stops QDialog from rejecting on Escape or pressing a default button on
      // Enter.
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void TFDlgReport::closeEvent(QCloseEvent* event) {
  // Every close request from outside is refused.
  event->ignore();
}

std::optional<app::DateValue> AskPostponeDate(QWidget* parent, const QPoint& topLeft, app::DateValue day) {
  TFDlgReport dialog(parent);
  dialog.setDate(day);
  // The dialog is placed before exec, so it opens at that position.
  dialog.move(topLeft);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.date();
}

}  // namespace ombrel::agenda
