#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/date_helpers.h"

class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTimer;

namespace ombrel::agenda {
class AgendaStore;
class TFDlgTache;
struct TaskRow;
}  // namespace ombrel::agenda
namespace ombrel::platform {
class InstanceChannel;
}

namespace ombrel::mainwindow {

class TDayPanel;
class TLeftPanel;
class TPlanningGrid;

// The agenda's main window: borderless, with the left panel and the grid
// panel side by side, a tray icon with its menu, the alarm and clock timers.
// It answers the show request (1043) that a second copy of the program posts
// to the window class "TFCalend".
//
// Creation runs a fixed sequence (see CreationSequence in calend.cpp): an
// error in a step is shown by the default error handler and skips the steps
// after it, while the timers are started and the cursor restored anyway.
// Reads and writes the process-wide settings (app/process_state.h). The
// month grid and the day panel read the agenda given at construction (an
// empty one by default).
class TFCalend : public QWidget {
  Q_OBJECT

 public:
  // The database's part of the creation and of the end: the bootstrap
  // (step 9, after the series filter is set off), the start-up compaction of
  // blank tasks (step 10) and the closing of the database. Empty functions
  // are skipped.
  struct DatabaseSteps {
    std::function<void()> bootstrap;
    std::function<void()> compaction;
    std::function<void()> close;
  };

  explicit TFCalend(QWidget* parent = nullptr);
  explicit TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, QWidget* parent = nullptr);
  TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, DatabaseSteps databaseSteps, QWidget* parent = nullptr);
  ~TFCalend() override;

  // "Ouvrir": shows the window again from the tray at its normal bounds and
  // brings it to the front.
  void Ouvrir();
  // The reduce command: stops the clock timer and minimises; the reduce
  // handler then hides the window to the tray.
  void Reduire();
  // "Arrêter l'application": asks the quit question; any answer but No
  // closes the window.
  void ArreterApplication();
  // "A propos de ...": the about box.
  void AProposDe();
  // The user's session ends: sets the closing flag, stops both timers,
  // closes the database and ends the application. Writes no settings.
  void OnSessionEnd();
  // The add-task command on the selected date: emits addTaskRequested,
  // then opens the task editor for a new task at now rounded down to five
  // minutes (no time with "Créer les taches sans heure"); refreshes on OK.
  void AjouterTache();
  // Opens the task editor on the task id of the selected date; refreshes
  // unless it closed with Cancel.
  void ModifierTache(int id);
  // "Fériés et vacances...": the holidays and vacations year grid, modal;
  // then the grid, the day panel and the legend labels show the days anew.
  void FeriesEtVacances();
  // The alarm timer's pass: stops the timer for its duration; on a change of
  // day selects today; then walks today's alarm tasks in index order and
  // opens an alarm window (with the legend's sound) for each one due, ending
  // the walk at the first due task whose window is already open.
  void AlarmPass();
  // Fills the month grid of the selected date.
  void FillGrid();
  // Applies the left panel's colour theme and refreshes the day panel.
  void RefreshDayPanel();
  // The tray icon's hint: the program title, today's long date and the day
  // panel's task count, joined by "\n\r".
  QString TrayHint() const;

  app::DateValue selectedDate() const { return m_selectedDate; }
  app::DateValue lastCheckDate() const { return m_lastCheckDate; }
  QRect normalBounds() const { return m_normalBounds; }
  bool firstTick() const { return m_firstTick; }
  bool closing() const { return m_closing; }
  QTimer* timerAlarme() const { return m_timerAlarme; }
  const QList<int>& openAlarms() const { return m_openAlarms; }
  agenda::TFDlgTache* dlgTache() const { return m_dlgTache; }
  QTimer* timerHorloge() const { return m_timerHorloge; }
  QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
  QMenu* trayMenu() const { return m_trayMenu; }
  QWidget* panGauche() const { return m_panGauche; }
  QWidget* panPlanning() const { return m_panPlanning; }
  QSplitter* splitter() const { return m_splitter; }
  TPlanningGrid* grid() const { return m_grid; }
  TLeftPanel* leftPanel() const { return m_leftPanel; }
  TDayPanel* dayPanel() const;

 signals:
  // The application must end: the window was closed or the session ends.
  void applicationEnd();
  // The add-task command ran for day (the task editor answers it).
  void addTaskRequested(app::DateValue day);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Answers of the alarm windows (1044 acknowledged, 1045 snoozed).
  void customEvent(QEvent* event) override;
  // The window sees its keys first: Escape reduces, "+" and Enter add a task.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildTray();
  void ConnectPanels();
  void CreationSequence();
  void ShowTrayIcon();
  void ApplyNormalBounds();
  void RegisterAutorun();
  void ApplyPanelColours();
  void SetLeftPanelWidth(int width);
  void OnActivation();
  void OnReduce();
  void OnChannelMessage(int message, int firstParameter, int secondParameter);
  void OnClockTick();
  void ApplyBackground();
  void StartMove();
  void GiveDateToCalendar(app::DateValue day);
  void OnCalendarDateChosen();
  void OnCalendarPageChanged(int year, int month);
  void OnGridDaySelected(app::DateValue day);
  void OpenAlarm(const agenda::TaskRow& task);
  void OnAlarmAcknowledged(int id);
  void OnAlarmSnoozed(int id, int delay);
  void OnTaskListMouseUp(Qt::MouseButton button, const QPoint& position);
  void CloseDatabase();
  QRect StoredOrWholeScreen() const;

  app::DateValue m_selectedDate = 0;
  app::DateValue m_lastCheckDate = 0;
  QRect m_normalBounds;
  bool m_firstTick = true;
  bool m_programStart = false;
  bool m_closing = false;
  bool m_reduceRouted = false;  // minimising runs the reduce handler (set by creation)
  QString m_databaseFilePath;
  QList<int> m_taskClipboard;  // ids copied by the copy commands
  QList<int> m_openAlarms;     // tasks whose alarm window is open

  static constexpr int kAlarmIntervalMs = 30000;  // the alarm timer's interval and tag
  QTimer* m_timerAlarme = nullptr;   // kAlarmIntervalMs: alarm scan
  QTimer* m_timerHorloge = nullptr;  // 1000 ms: clock
  QSystemTrayIcon* m_trayIcon = nullptr;
  QMenu* m_trayMenu = nullptr;
  QWidget* m_panGauche = nullptr;    // left panel
  QWidget* m_panPlanning = nullptr;  // grid panel
  QSplitter* m_splitter = nullptr;
  platform::InstanceChannel* m_channel = nullptr;
  std::unique_ptr<agenda::AgendaStore> m_agenda;
  DatabaseSteps m_databaseSteps;
  agenda::TFDlgTache* m_dlgTache = nullptr;  // the one task editor of the run
  TLeftPanel* m_leftPanel = nullptr;
  TPlanningGrid* m_grid = nullptr;
  bool m_givingDateToCalendar = false;  // the calendar's own signals are not the user's
};

}  // namespace ombrel::mainwindow
