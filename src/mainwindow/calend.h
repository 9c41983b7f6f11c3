#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/date_helpers.h"

class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTimer;

namespace ombrel::agenda {
class AgendaStore;
class MissedAlarmsWatch;
class TFDlgTache;
struct TaskRow;
}  // namespace ombrel::agenda
namespace ombrel::platform {
class InstanceChannel;
}

namespace ombrel::mainwindow {

class Background;
class CalendWallpaperWindow;
class TCommandDispatcher;
class TCommandGroup;
class TDayPanel;
class THelpPanel;
class TLeftPanel;
class TLegendPanel;
class TPlanningGrid;
class TWindowFrame;
class TWindowMoveResize;
class UserWallpaper;
class Wallpaper;

// The agenda's main window: borderless, framed by 1-pixel resize strips,
// with the left panel and the grid panel side by side, the floating help
// and legend panels, a tray icon with its menu, the alarm and clock timers.
// It answers the show request (1043) that a second copy of the program posts
// to the window class "TFCalend".
//
// Every user command goes through one dispatcher (commands()); the command
// groups that handle them are made in calend_commands.cpp. The window's
// modes (normal and full-screen layouts, "Agrandir", the tray, moves and
// resizes) are in calend_window_modes.cpp, the alarm scheduler in
// calend_alarms.cpp.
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

  static constexpr int kClockIntervalMs = 1000;
  static constexpr int kSplitterWidth = 3;
  static constexpr int kLeftPanelMinWidth = 210;
  static constexpr int kLeftPanelMaxWidth = 400;
  static constexpr int kGridPanelMinWidth = 400;
  static constexpr int kGridPanelMinHeight = 350;

  explicit TFCalend(QWidget* parent = nullptr);
  explicit TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, QWidget* parent = nullptr);
  TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, DatabaseSteps databaseSteps, QWidget* parent = nullptr);
  ~TFCalend() override;

  // --- The window's modes (calend_window_modes.cpp) ---
  // "Ouvrir": rotates and applies the background, shows the window again
  // from the tray at its normal bounds and brings it to the front.
  void Ouvrir();
  // The reduce command: stops the clock timer and runs the reduce handler,
  // which sends the window to the tray.
  void Reduire();
  // "Agrandir": the window covers the whole screen; its bounds become the
  // normal bounds and the stored position (settings saved); the background
  // is applied again.
  void Agrandir();
  // The month title button: switches between the normal layout (left panel
  // and grid) and the full-screen layout (grid only, publisher label shown).
  void SwitchLayout();
  bool fullScreenLayout() const;
  // One tick of the clock timer: the clock's markup, the grid kept on the
  // small calendar's month, and on the first tick the reduce button pressed
  // when "Montrer au demarrage" is false.
  void ClockTick();

  // --- Commands ---
  // Pops the Options menu up at the "Options" button's bottom left corner.
  void PopOptionsMenu();
  // The add-task command on the selected date: emits addTaskRequested,
  // then opens the task editor for a new task at now rounded down to five
  // minutes (no time with "Créer les taches sans heure"); refreshes on OK.
  void AjouterTache();
  // Opens the task editor on the task id of the selected date; refreshes
  // unless it closed with Cancel.
  void ModifierTache(int id);

  // --- What the commands build on ---
  // Fills the month grid of the selected date.
  void FillGrid();
  // Applies the left panel's colour theme and refreshes the day panel.
  void RefreshDayPanel();
  // After a change of tasks or days: FillGrid(), then RefreshDayPanel().
  void Refresh();
  // Lays the month grid out again (after the preferences changed).
  void LayoutGrid();
  // The legend panel's labels from the settings.
  void RefillLegendLabels();
  // Hides the help and legend panels (before any picture of the window).
  void HideFloatingPanels();
  // The tray icon's hint: the program title, today's long date and the day
  // panel's task count, joined by "\n\r".
  QString TrayHint() const;

  // --- The background and the wallpaper ---
  // Start-up (with the program start flag set) and "Ouvrir": the rotation
  // when its schedule says so, or always when forced.
  void RotateBackground(bool forced);
  // Start-up, "Ouvrir", the end of a move or resize, "Agrandir" and the
  // activation handler: the grid's background picture.
  void ApplyBackground();
  // The reduce handler, just before the window hides: the desktop
  // wallpaper according to "Bureau".
  void UpdateDesktopWallpaper();

  // --- The database, as saving and restoring the agenda hold it ---
  // Stops the alarm timer, then closes the database and its cursors.
  void DisconnectDatabase();
  // Runs the database bootstrap again, then restarts the alarm timer (also
  // when the bootstrap fails; its error then goes on).
  void ReconnectDatabase();

  // The user's session ends: sets the closing flag, stops both timers,
  // closes the database and ends the application. Writes no settings.
  void OnSessionEnd();
  // The alarm timer's pass: stops the timer for its duration; on a change of
  // day selects today; after a jump of the clock lists the alarms missed
  // meanwhile (missedAlarms()); then walks today's alarm tasks in index
  // order and opens an alarm window (with the legend's sound) for each one
  // due and not listed as missed, ending the walk at the first due task
  // whose window is already open.
  void AlarmPass();

  app::DateValue selectedDate() const { return m_selectedDate; }
  app::DateValue lastCheckDate() const { return m_lastCheckDate; }
  QRect normalBounds() const { return m_normalBounds; }
  void setNormalBounds(const QRect& bounds) { m_normalBounds = bounds; }
  bool firstTick() const { return m_firstTick; }
  bool programStart() const { return m_programStart; }
  bool closing() const { return m_closing; }
  agenda::AgendaStore& agenda() const { return *m_agenda; }
  QTimer* timerAlarme() const { return m_timerAlarme; }
  const QList<int>& openAlarms() const { return m_openAlarms; }
  // The alarms missed while the agenda was off or the computer slept: looked
  // for at the end of the creation and at every alarm pass.
  agenda::MissedAlarmsWatch* missedAlarms() const { return m_missedAlarms; }
  QList<int>& taskClipboard() { return m_taskClipboard; }
  // The task id of the day panel's row under the last release of another
  // button than the left one; 0 when it was on no row.
  int pointedTask() const { return m_pointedTask; }
  void setPointedTask(int id) { m_pointedTask = id; }
  agenda::TFDlgTache* dlgTache() const { return m_dlgTache; }
  QTimer* timerHorloge() const { return m_timerHorloge; }
  QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
  TCommandDispatcher* commands() const { return m_commands; }
  QMenu* optionsMenu() const { return m_optionsMenu; }
  QMenu* taskMenu() const { return m_taskMenu; }
  QMenu* trayMenu() const { return m_trayMenu; }
  QWidget* panGauche() const { return m_panGauche; }
  QWidget* panPlanning() const { return m_panPlanning; }
  QSplitter* splitter() const { return m_splitter; }
  TWindowFrame* frame() const { return m_frame; }
  TWindowMoveResize* moveResize() const { return m_moveResize; }
  TPlanningGrid* grid() const { return m_grid; }
  TLeftPanel* leftPanel() const { return m_leftPanel; }
  TDayPanel* dayPanel() const;
  THelpPanel* helpPanel() const { return m_helpPanel; }
  TLegendPanel* legendPanel() const { return m_legendPanel; }
  // The picture behind the grid and its rotation (the preferences dialog
  // scans the folder and forces the rotation through it).
  Background* background() const { return m_background.get(); }
  // The agenda on the desktop wallpaper, and the user's own wallpaper (read
  // by the preferences' "Image du bureau", given back when "Bureau" goes
  // back to 0).
  Wallpaper* wallpaper() const { return m_wallpaper.get(); }
  UserWallpaper* userWallpaper() const { return m_userWallpaper.get(); }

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
  // The window sees its keys first: Escape reduces, "+" and Enter add a
  // task; and it follows the left panel's resizes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildTray();
  void ConnectPanels();
  void InstallCommands();
  void BindControls();
  template <typename Group>
  void AddCommandGroup();
  void CreationSequence();
  void ShowTrayIcon();
  void ApplyNormalBounds();
  void RegisterAutorun();
  void ApplyPanelColours();
  void SetLeftPanelWidth(int width);
  void OnLeftPanelResized();
  void OnActivation();
  void OnReduce();
  void OnMoveResizeEnded();
  void StoreBounds(const QRect& bounds);
  void OnChannelMessage(int message, int firstParameter, int secondParameter);
  void GiveDateToCalendar(app::DateValue day);
  void OnCalendarDateChosen();
  void OnCalendarPageChanged(int year, int month);
  void OnGridDaySelected(app::DateValue day);
  void OpenAlarm(const agenda::TaskRow& task);
  void OnAlarmAcknowledged(int id);
  void OnAlarmSnoozed(int id, int delay);
  void CloseDatabase();
  QRect StoredOrWholeScreen() const;

  app::DateValue m_selectedDate = 0;
  app::DateValue m_lastCheckDate = 0;
  QRect m_normalBounds;
  bool m_firstTick = true;
  bool m_programStart = false;
  bool m_closing = false;
  bool m_ending = false;        // the window is closing: the reduce leaves the wallpaper alone
  bool m_reduceRouted = false;  // minimising runs the reduce handler (set by creation)
  QString m_databaseFilePath;
  QList<int> m_taskClipboard;  // ids copied by the copy commands; the first is the clipboard's first id
  int m_pointedTask = 0;
  QList<int> m_openAlarms;     // tasks whose alarm window is open

  static constexpr int kAlarmIntervalMs = 30000;  // the alarm timer's interval and tag
  QTimer* m_timerAlarme = nullptr;   // kAlarmIntervalMs: alarm scan
  agenda::MissedAlarmsWatch* m_missedAlarms = nullptr;
  QTimer* m_timerHorloge = nullptr;  // kClockIntervalMs: clock
  QTimer* m_leftPanelResized = nullptr;  // one save for the resizes of one pass of the event loop
  QSystemTrayIcon* m_trayIcon = nullptr;
  TCommandDispatcher* m_commands = nullptr;
  std::vector<std::unique_ptr<TCommandGroup>> m_commandGroups;
  QMenu* m_optionsMenu = nullptr;
  QMenu* m_taskMenu = nullptr;  // popTache
  QMenu* m_trayMenu = nullptr;
  TWindowFrame* m_frame = nullptr;
  TWindowMoveResize* m_moveResize = nullptr;
  QWidget* m_panGauche = nullptr;    // left panel
  QWidget* m_panPlanning = nullptr;  // grid panel
  QSplitter* m_splitter = nullptr;
  THelpPanel* m_helpPanel = nullptr;
  TLegendPanel* m_legendPanel = nullptr;
  platform::InstanceChannel* m_channel = nullptr;
  std::unique_ptr<agenda::AgendaStore> m_agenda;
  DatabaseSteps m_databaseSteps;
  agenda::TFDlgTache* m_dlgTache = nullptr;  // the one task editor of the run
  TLeftPanel* m_leftPanel = nullptr;
  TPlanningGrid* m_grid = nullptr;
  std::unique_ptr<UserWallpaper> m_userWallpaper;
  std::unique_ptr<Background> m_background;
  std::unique_ptr<CalendWallpaperWindow> m_wallpaperWindow;
  std::unique_ptr<Wallpaper> m_wallpaper;
  bool m_givingDateToCalendar = false;  // the calendar's own signals are not the user's
};

}  // namespace ombrel::mainwindow
