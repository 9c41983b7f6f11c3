#pragma once

#include <QFrame>

#include "app/date_helpers.h"
#include "app/settings.h"

class QLabel;
class QPushButton;

namespace ombrel::agenda {
class AgendaReader;
}

namespace ombrel::mainwindow {

class THtmlLabel;
class TMoonPicture;
class TShadowLabel;
class TTaskList;

// The day panel of the left panel: the date header of the selected date
// (day, week number, day of the year, weekday, month, title, the Moon and its
// phase mark), the bar with the "Ajouter une tâche..." button and the clock,
// and the day's task list SGJour.
class TDayPanel : public QFrame {
  Q_OBJECT

 public:
  // agenda must outlive the panel.
  explicit TDayPanel(agenda::AgendaReader& agenda, QWidget* parent = nullptr);

  // The panel's part of the left panel's colour theme.
  void ApplyTheme(const app::Settings& settings);
  // Shows day: header, holiday colouring, Moon, phase mark and task list
  // (visible only when the day has a task). REQUIRES: day is whole.
  void Refresh(app::DateValue day);
  // The tray hint's count line: "(aucune tâche)", "1 tâche" or "N tâches".
  QString TaskCountText() const;

  TShadowLabel* labelJourDate() const { return m_labelJourDate; }
  QLabel* labelJourSemNo() const { return m_labelJourSemNo; }
  QLabel* labelJourNumero() const { return m_labelJourNumero; }
  TShadowLabel* labelJourNom() const { return m_labelJourNom; }
  TShadowLabel* labelJourMois() const { return m_labelJourMois; }
  QLabel* labelJourEphem() const { return m_labelJourEphem; }
  TMoonPicture* moonJour() const { return m_moonJour; }
  QLabel* labelJourLune() const { return m_labelJourLune; }
  QPushButton* btnAjouter() const { return m_btnAjouter; }
  QWidget* addBar() const { return m_addBar; }
  THtmlLabel* clockLabel() const { return m_clock; }
  TTaskList* sgJour() const { return m_sgJour; }
  QWidget* panListe() const { return m_panListe; }

 signals:
  void addTaskRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildHeader();
  QWidget* BuildAddBar();
  QWidget* BuildListPanel();
  void FillTaskList(app::DateValue day);

  agenda::AgendaReader& m_agenda;
  app::Settings m_theme;  // the colours last applied
  TShadowLabel* m_labelJourDate = nullptr;
  QLabel* m_labelJourSemNo = nullptr;
  QLabel* m_labelJourNumero = nullptr;
  TShadowLabel* m_labelJourNom = nullptr;
  TShadowLabel* m_labelJourMois = nullptr;
  QLabel* m_labelJourEphem = nullptr;
  TMoonPicture* m_moonJour = nullptr;
  QLabel* m_labelJourLune = nullptr;
  QWidget* m_header = nullptr;
  QFrame* m_headerLine = nullptr;
  QWidget* m_addBar = nullptr;
  QPushButton* m_btnAjouter = nullptr;
  THtmlLabel* m_clock = nullptr;
  QWidget* m_panListe = nullptr;
  TTaskList* m_sgJour = nullptr;
};

}  // namespace ombrel::mainwindow
