#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "app/date_helpers.h"

class QPushButton;
class QSpinBox;

namespace ombrel::agenda {

class AgendaStore;
class TFDlgJour;
class TYearGrid;

// "Vacances & Jours fériés": the days of one year, month by month, with their
// titles and marks, where the user re-initialises the year from DATES.TXT,
// empties it, or edits a day or a run of days in "Définition" (TFDlgJour).
// Every change is written through store (which must outlive the dialog)
// before the action returns.
//
// Each opening shows the current year (within 2003..2030); "Fermer" and
// Enter close with OK, Escape with Cancel; the edits made stay either way.
class TFDlgFeries : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 650;
  static constexpr int kHeight = 500;
  static constexpr int kBelowGrid = 100;  // the grid's height is the dialog's less this
  static constexpr int kFirstYear = 2003;
  static constexpr int kLastYear = 2030;
  static constexpr int kPrefixLength = 26;  // of a day cell's text, before the title
  static constexpr int kOfferedTitleLength = 20;

  explicit TFDlgFeries(AgendaStore& store, QWidget* parent = nullptr);

  // The text of the day cell of a day that has a row: its number and
  // weekday letter in bold, then the title at a fixed indent.
  static QString DayCellText(app::DateValue day, const QString& titre);

  // Fills the grid with the shown year (hourglass on, drawing suspended).
  void Fill();
  // "Editer ce(s) jour(s)": the selection's first to last day, with the
  // title and marks of the current cell; nothing when a corner is no date.
  void EditSelection();
  // A double click on a day cell that is not empty: that day alone.
  void EditCell(int column, int row);

  int year() const;
  TYearGrid* SG() const { return m_sg; }
  QSpinBox* seAnnee() const { return m_seAnnee; }
  QPushButton* btnVider() const { return m_btnVider; }
  QPushButton* btnInitialiser() const { return m_btnInitialiser; }
  QPushButton* btnEditer() const { return m_btnEditer; }
  QPushButton* btnFermer() const { return m_btnFermer; }
  TFDlgJour* dlgJour() const { return m_dlgJour; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QWidget* BuildCommands();
  void Activate();
  void ClearYear();
  void InitialiseYear();
  // Opens "Définition" on first..last with the marks and the title offered
  // from cellText, and writes the days on "Valider".
  void EditDays(const QString& cellText, int marks, app::DateValue first, app::DateValue last);
  app::DateValue FirstDayOfShownYear() const;
  app::DateValue LastDayOfShownYear() const;

  AgendaStore& m_store;
  TYearGrid* m_sg = nullptr;
  QSpinBox* m_seAnnee = nullptr;
  QPushButton* m_btnVider = nullptr;
  QPushButton* m_btnInitialiser = nullptr;
  QPushButton* m_btnEditer = nullptr;
  QPushButton* m_btnFermer = nullptr;
  TFDlgJour* m_dlgJour = nullptr;  // owned by this dialog
};

// The command "Fériés et vacances...": the year grid over store, modal
// (owned by parent for its life), then refresh, which redraws what shows the
// days (the planning, the day panel and the legend labels).
void OpenFeriesEtVacances(AgendaStore& store, QWidget* parent, const std::function<void()>& refresh);

}  // namespace ombrel::agenda
