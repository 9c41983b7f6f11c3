#pragma once

#include <QDialog>
#include <QPoint>
#include <optional>

#include "app/date_helpers.h"

class QPushButton;

namespace ombrel::app {
class TMonthCalendar;
}

namespace ombrel::agenda {

// "Reporter au ": the day a task or a day's tasks move to. No title-bar
// buttons; the month calendar mcReport fills the dialog above "Annuler" and
// "Valider", which are the only way to close it (neither Escape, Enter nor
// the window manager's close does). The caller sets the date, then runs
// exec(); each opening gives the calendar the left panel's colours and week
// start (the run's settings) and that date. On OK date() is the calendar's
// day.
class TFDlgReport : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kTop = 280;  // the dialog's top, from the main window's
  static constexpr int kWidth = 300;
  static constexpr int kHeight = 250;

  explicit TFDlgReport(QWidget* parent = nullptr);

  void setDate(app::DateValue day) { m_date = day; }
  // The date handed in, or the calendar's once "Valider" closed the dialog.
  app::DateValue date() const { return m_date; }

  app::TMonthCalendar* mcReport() const { return m_mcReport; }
  QPushButton* btnAnnuler() const { return m_btnAnnuler; }
  QPushButton* btnValider() const { return m_btnValider; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Validate();

  app::DateValue m_date = 0;
  app::TMonthCalendar* m_mcReport = nullptr;
  QPushButton* m_btnAnnuler = nullptr;
  QPushButton* m_btnValider = nullptr;
};

// Opens the postpone dialog modally on day with its top left corner at
// topLeft (global): the chosen day on "Valider", nothing on "Annuler".
std::optional<app::DateValue> AskPostponeDate(QWidget* parent, const QPoint& topLeft, app::DateValue day);

}  // namespace ombrel::agenda
