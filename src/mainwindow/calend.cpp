/*
 * Builds and runs the agenda's main window: the constructor lays out the widgets, timers, tray
 * icon and instance channel, then runs the creation sequence under an hourglass cursor before
 * starting the alarm and clock timers. The selected date is shared by the grid, the small
 * calendar, whose signals write it back, and the day panel, which is refreshed from it. A guard
 * flag keeps the calendar's own signals from echoing dates the window gives it. Closing and
 * session end stop the alarm timer, give back the user's wallpaper and emit applicationEnd;
 * session end also closes the database.
 */
#include "mainwindow/calend.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include "agenda/dlg_tache.h"
#include "agenda/memory_agenda.h"
#include "agenda/missed_alarms_watch.h"
#include "app/clock.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/ombrel_application.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "mainwindow/background.h"
#include "mainwindow/calend_wallpaper_window.h"
#include "mainwindow/command_group.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/help_panel.h"
#include "mainwindow/hint_window.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/legend_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/task_list.h"
#include "mainwindow/tray_picture.h"
#include "mainwindow/user_wallpaper.h"
#include "mainwindow/wallpaper.h"
#include "mainwindow/window_frame.h"
#include "mainwindow/window_move_resize.h"
#include "platform/autostart.h"
#include "platform/qt/instance_channel.h"

namespace ombrel::mainwindow {
namespace {

// Window coordinates of the floating panels' top left corners, set once in BuildWindow.
const QPoint kHelpPanelPlace(240, 60);
const QPoint kLegendPanelPlace(650, 60);  // beside the help panel

}  // namespace

// With no agenda given, the window runs on an empty in-memory store and no database steps.
TFCalend::TFCalend(QWidget* parent) : TFCalend(std::make_unique<agenda::MemoryAgenda>(), parent) {}

TFCalend::TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, QWidget* parent)
    : TFCalend(std::move(agenda), DatabaseSteps{}, parent) {}

TFCalend::TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, DatabaseSteps databaseSteps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_agenda(std::move(agenda)),
      m_databaseSteps(std::move(databaseSteps)) {
  // BuildWindow and InstallCommands run outside the try, so an exception there leaves the
  // constructor; only the creation sequence's errors are caught and shown.
  BuildWindow();
  InstallCommands();
  // The hourglass lasts to the end of the constructor, through the timers' start.
  app::HourglassCursor hourglass;
  m_timerAlarme->stop();
  try {
    CreationSequence();
  } catch (...) {
    app::ShowException(std::current_exception());
  }
  // Both timers start here, after creation, whether or not it succeeded; BuildWindow only sets
  // them up.
  m_timerAlarme->start();
  m_timerHorloge->start();
}

TFCalend::~TFCalend() {
  m_timerAlarme->stop();
  m_timerHorloge->stop();
  // The close step can run here after OnSessionEnd or DisconnectDatabase already ran it.
  CloseDatabase();
  m_taskClipboard.clear();
  m_openAlarms.clear();
}

void TFCalend::BuildWindow() {
  setObjectName(app::kMainWindowClass);
  setWindowTitle(app::kApplicationTitle);
  setWindowIcon(TrayPicture());
  setAutoFillBackground(true);

  m_panGauche = new QWidget;
  m_panGauche->setObjectName(QStringLiteral("panGauche"));
  m_panGauche->setMinimumWidth(kLeftPanelMinWidth);
  m_panGauche->setMaximumWidth(kLeftPanelMaxWidth);
  m_panGauche->setAutoFillBackground(true);
  // The window watches this panel's resizes; eventFilter turns them into one deferred
  // OnLeftPanelResized.
  m_panGauche->installEventFilter(this);
  m_panPlanning = new QWidget;
  m_panPlanning->setObjectName(QStringLiteral("panPlanning"));
  m_panPlanning->setMinimumSize(kGridPanelMinWidth, kGridPanelMinHeight);
  m_panPlanning->setAutoFillBackground(true);

  m_leftPanel = new TLeftPanel(*m_agenda);
  auto* leftLayout = new QHBoxLayout(m_panGauche);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_leftPanel);
  // The grid is built on the agenda, the m_selectedDate member and the left panel's small
  // calendar, so the left panel must exist first.
  m_grid = new TPlanningGrid(*m_agenda, m_selectedDate, *m_leftPanel->calendar());
  auto* gridLayout = new QHBoxLayout(m_panPlanning);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(m_grid);
  // The user wallpaper's file lies in the data folder, named after the program title with a .bmp
  // extension.
  m_userWallpaper = std::make_unique<UserWallpaper>(app::UserDesktop(), app::UserRegistry(),
                                                    app::DataFolder() + app::kProgramTitle + QStringLiteral(".bmp"));
  // Background and Wallpaper take m_userWallpaper, and Wallpaper takes m_wallpaperWindow, so they
  // are made in this order; the members' declaration order destroys them in reverse, the users
  // first.
  m_background = std::make_unique<Background>(*this, *m_grid, *m_userWallpaper);
  m_wallpaperWindow = std::make_unique<CalendWallpaperWindow>(*this);
  m_wallpaper = std::make_unique<Wallpaper>(*m_wallpaperWindow, *m_userWallpaper);

  m_splitter = new QSplitter(Qt::Horizontal);
  m_splitter->setObjectName(QStringLiteral("Splitter"));
  m_splitter->setHandleWidth(kSplitterWidth);
  m_splitter->setChildrenCollapsible(false);
  m_splitter->setOpaqueResize(false);  // the left panel takes its new width when the splitter is let go
  m_splitter->addWidget(m_panGauche);
  m_splitter->addWidget(m_panPlanning);
  // The left panel keeps its width when the window grows; the grid panel takes the rest.
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  // The frame wraps the splitter, and the window's layout holds only the frame, without margins or
  // spacing.
  m_frame = new TWindowFrame(m_splitter);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_frame);
  m_moveResize = new TWindowMoveResize(*this, this);

  // The help and legend panels are children of the window and float over its layout.
  m_helpPanel = new THelpPanel(this);
  m_helpPanel->move(kHelpPanelPlace);
  m_legendPanel = new TLegendPanel(this);
  m_legendPanel->move(kLegendPanelPlace);

  // Set up only: the alarm timer starts at the constructor's end and stops around database
  // disconnection and closing.
  m_timerAlarme = new QTimer(this);
  m_timerAlarme->setInterval(kAlarmIntervalMs);
  connect(m_timerAlarme, &QTimer::timeout, this, &TFCalend::AlarmPass);
  m_missedAlarms = new agenda::MissedAlarmsWatch(*m_agenda, app::UserRegistry(), this);
  connect(m_missedAlarms, &agenda::MissedAlarmsWatch::tasksChanged, this, &TFCalend::Refresh);
  m_timerHorloge = new QTimer(this);
  m_timerHorloge->setInterval(kClockIntervalMs);
  connect(m_timerHorloge, &QTimer::timeout, this, &TFCalend::ClockTick);
  // A zero-interval single shot: each Resize restarts it, so several resizes in one pass of the
  // event loop give a single OnLeftPanelResized after it.
  m_leftPanelResized = new QTimer(this);
  m_leftPanelResized->setSingleShot(true);
  m_leftPanelResized->setInterval(0);
  connect(m_leftPanelResized, &QTimer::timeout, this, &TFCalend::OnLeftPanelResized);

  BuildTray();
  ConnectPanels();

  // Listens under the main window class name; messages posted there reach OnChannelMessage.
  m_channel = new platform::InstanceChannel(app::kMainWindowClass, {}, this);
  connect(m_channel, &platform::InstanceChannel::messageReceived, this, &TFCalend::OnChannelMessage);
  m_channel->Listen();

  // An application-wide filter, so every key press of any widget of this window reaches
  // eventFilter before the widget does.
  QCoreApplication::instance()->installEventFilter(this);
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Session end goes through OnSessionEnd, not through closeEvent.
    connect(application, &QGuiApplication::commitDataRequest, this, [this] { OnSessionEnd(); });
  }
}

void TFCalend::BuildTray() {
  // Created hidden; ShowTrayIcon shows it during the creation sequence.
  m_trayIcon = new QSystemTrayIcon(TrayPicture(), this);
}

// The creation steps, in their fixed order. Steps that later parts of the
// window fill in are marked as such; they run in this place of the order.
void TFCalend::CreationSequence() {
  m_firstTick = true;
  m_closing = false;
  if (auto* application = dynamic_cast<app::OmbrelApplication*>(QCoreApplication::instance())) {
    application->SetHintDuration(THintWindow::kDurationMs);
  }
  ShowTrayIcon();
  GiveDateToCalendar(app::Clock::TodayValue());  // the maximum date is the calendar's own
  m_lastCheckDate = app::Clock::TodayValue();
  // Settings load after the first calendar date and before every step that reads them: bounds,
  // autostart, background, colours and panel width.
  app::LoadSettings();
  ApplyNormalBounds();
  RegisterAutorun();
  // programStart() reads true only for this one rotation, so the rotation can tell the start-up
  // call from Ouvrir's.
  m_programStart = true;
  RotateBackground(false);
  m_programStart = false;
  ApplyBackground();
  // Empty steps are skipped; a throwing bootstrap or compaction skips the rest of the sequence, so
  // the grid stays unfilled and no task editor exists.
  if (m_databaseSteps.bootstrap) m_databaseSteps.bootstrap();
  if (m_databaseSteps.compaction) m_databaseSteps.compaction();
  m_leftPanel->labelTitre()->setText(app::kProgramTitle);
  m_grid->publisherLabel()->setText(app::kPublisherWebAddress);
  dayPanel()->sgJour()->InitColumns();
  // Today is selected again after the database steps and given to the calendar with the guard set,
  // so OnCalendarDateChosen does not react.
  m_selectedDate = app::Clock::TodayValue();
  GiveDateToCalendar(m_selectedDate);
  // FillGrid comes after the date is set, since the grid fills the selected date's month.
  FillGrid();
  m_taskClipboard.clear();
  m_openAlarms.clear();
  RefillLegendLabels();
  ApplyPanelColours();
  SetLeftPanelWidth(app::CurrentSettings().largeurPanneauDeGauche);
  // The one task editor; before this step, and after closeEvent deletes it, AjouterTache and
  // ModifierTache open nothing.
  m_dlgTache = new agenda::TFDlgTache(*m_agenda, this);
  m_reduceRouted = true;
  // Activation is answered only once creation has got this far.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) OnActivation();
  });
  // The missed-alarm watch starts last, with both the wall time and the running time, once the
  // grid and day panel exist.
  m_missedAlarms->StartUp(app::Clock::Now(), app::Clock::RunningMs());
}

void TFCalend::ShowTrayIcon() {
  m_trayIcon->setToolTip(app::kProgramTitle);
  m_trayIcon->show();
}

// The Run value named after the program's file name is written only when it
// is missing or empty; an existing one is left alone, whatever it names.
void TFCalend::RegisterAutorun() {
  // Nothing happens unless "lancerAuDemarrage" is set; settings are saved only after a value was
  // written.
  if (!app::CurrentSettings().lancerAuDemarrage) return;
  const std::string name = app::AutostartName();
  if (!app::UserAutostart().Read(name).empty()) return;
  app::UserAutostart().Write(name, app::ProgramPath().toStdString());
  app::SaveSettings();
}

// The main window, its left panel and the splitter between the panels take
// "Liste couleur D"; the grid panel the grid's colour.
void TFCalend::ApplyPanelColours() {
  const app::Settings& s = app::CurrentSettings();
  // The casts let the braced list deduce QWidget* for the three widgets.
  for (QWidget* widget : {static_cast<QWidget*>(this), m_panGauche, static_cast<QWidget*>(m_splitter)}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, app::ToQColor(s.listeCouleurD));
    widget->setPalette(palette);
  }
  // Handle 1 is the one between the two panels, since QSplitter keeps handle 0 hidden; filling it
  // shows the palette colour just set.
  m_splitter->handle(1)->setAutoFillBackground(true);
  QPalette grid = m_panPlanning->palette();
  grid.setColor(QPalette::Window, app::ToQColor(s.couleurArrierePlan));
  m_panPlanning->setPalette(grid);
}

// Only the show request is answered; the two parameters are ignored.
void TFCalend::OnChannelMessage(int message, int, int) {
  if (message == app::kShowRequestMessage) Ouvrir();
}

void TFCalend::PopOptionsMenu() {
  QToolButton* button = m_leftPanel->btnOptions();
  // The global position of the button's bottom left corner, so the menu opens just under it.
  m_optionsMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TFCalend::RefillLegendLabels() {
  m_legendPanel->RefillLabels(app::CurrentSettings());
}

void TFCalend::HideFloatingPanels() {
  m_helpPanel->hide();
  m_legendPanel->hide();
}

void TFCalend::RotateBackground(bool forced) {
  // The flag is true only during creation's first call, so the rotation's schedule can treat
  // start-up apart.
  m_background->rotation().RotateBackground(forced, m_programStart);
}

void TFCalend::ApplyBackground() {
  m_background->Apply();
}

void TFCalend::UpdateDesktopWallpaper() {
  // Skipped once closeEvent has set m_ending, so the reduce run on close leaves the wallpaper to
  // GiveBackUserWallpaper.
  if (!m_ending) m_wallpaper->Refresh();
}

void TFCalend::closeEvent(QCloseEvent* event) {
  // The editor goes first; the null pointer makes AjouterTache and ModifierTache return at once.
  delete m_dlgTache;
  m_dlgTache = nullptr;
  m_timerAlarme->stop();
  // The agenda ends: no new wallpaper, the user's own one comes back.
  m_ending = true;
  // A visible window runs the reduce handler once more, now with m_ending set.
  if (!isHidden()) OnReduce();
  m_wallpaper->GiveBackUserWallpaper();
  event->accept();
  emit applicationEnd();
}

void TFCalend::OnSessionEnd() {
  // Unlike closeEvent, this leaves m_ending unset and the task editor in place, and closes the
  // database itself.
  m_closing = true;
  m_timerAlarme->stop();
  m_timerHorloge->stop();
  CloseDatabase();
  m_wallpaper->GiveBackUserWallpaper(true);
  emit applicationEnd();
}

void TFCalend::CloseDatabase() {
  if (m_databaseSteps.close) m_databaseSteps.close();
}

void TFCalend::DisconnectDatabase() {
  // The alarm timer stops before the close, so no alarm pass runs on a closed database.
  m_timerAlarme->stop();
  CloseDatabase();
}

void TFCalend::ReconnectDatabase() {
  // The timer restarts whether the bootstrap succeeds or throws; the rethrow passes the error on
  // to the caller.
  try {
    if (m_databaseSteps.bootstrap) m_databaseSteps.bootstrap();
  } catch (...) {
    m_timerAlarme->start();
    throw;
  }
  m_timerAlarme->start();
}

}  // namespace ombrel::mainwindow

namespace ombrel::mainwindow {

TDayPanel* TFCalend::dayPanel() const {
  return m_leftPanel->dayPanel();
}

void TFCalend::ConnectPanels() {
  TSmallCalendar* calendar = m_leftPanel->calendar();
  // A click or key in the calendar and a change of its selection both end in OnCalendarDateChosen,
  // which skips the echoes of GiveDateToCalendar.
  connect(calendar, &QCalendarWidget::activated, this, &TFCalend::OnCalendarDateChosen);
  connect(calendar, &QCalendarWidget::selectionChanged, this, &TFCalend::OnCalendarDateChosen);
  connect(calendar, &QCalendarWidget::currentPageChanged, this, &TFCalend::OnCalendarPageChanged);
  connect(m_grid, &TPlanningGrid::daySelected, this, &TFCalend::OnGridDaySelected);
  // Presses on the grid and on the left panel both start a window move; the frame's strips start a
  // resize.
  connect(m_grid, &TPlanningGrid::moveRequested, m_moveResize, &TWindowMoveResize::StartMove);
  connect(m_leftPanel, &TLeftPanel::moveRequested, m_moveResize, &TWindowMoveResize::StartMove);
  connect(m_frame, &TWindowFrame::resizeRequested, m_moveResize, &TWindowMoveResize::StartResize);
  connect(m_moveResize, &TWindowMoveResize::ended, this, &TFCalend::OnMoveResizeEnded);
}

void TFCalend::FillGrid() {
  m_grid->Fill();
}

void TFCalend::RefreshDayPanel() {
  ApplyPanelColours();
  m_leftPanel->ApplyTheme(app::CurrentSettings());
  dayPanel()->Refresh(m_selectedDate);
}

void TFCalend::Refresh() {
  FillGrid();
  RefreshDayPanel();
}

void TFCalend::LayoutGrid() {
  m_grid->Layout();
}

QString TFCalend::TrayHint() const {
  const QString separator = QStringLiteral("\n\r");
  return app::kProgramTitle + separator + app::LongDateText(app::Clock::TodayValue()) + separator +
         dayPanel()->TaskCountText();
}

bool TFCalend::eventFilter(QObject* watched, QEvent* event) {
  // A left panel resize restarts the deferred timer, and the event still goes on to its widget.
  if (watched == m_panGauche && event->type() == QEvent::Resize) m_leftPanelResized->start();
  // Only key presses in widgets of this window are handled; anything else takes the default path.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return QWidget::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
      // Clicking the buttons runs the same handlers as a mouse click; returning true keeps the key
      // from the focused widget.
      m_grid->reduceButton()->click();
      return true;
    case Qt::Key_Plus:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      dayPanel()->btnAjouter()->click();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}

void TFCalend::AjouterTache() {
  // The signal goes out even when the editor no longer exists.
  emit addTaskRequested(m_selectedDate);
  if (m_dlgTache == nullptr) return;
  m_dlgTache->setTaskId(0);
  m_dlgTache->setSelectedDate(m_selectedDate);
  m_dlgTache->setTimeValue(
      app::CurrentSettings().creerLesTachesSansHeure ? 0 : agenda::TFDlgTache::NowRoundedToFiveMinutes());
  // Only OK refreshes; any other result leaves the grid and day panel as they are.
  if (m_dlgTache->exec() != agenda::TFDlgTache::kOk) return;
  Refresh();
}

void TFCalend::ModifierTache(int id) {
  if (m_dlgTache == nullptr) return;
  m_dlgTache->setTaskId(id);
  m_dlgTache->setSelectedDate(m_selectedDate);
  // Any result but Cancel refreshes.
  if (m_dlgTache->exec() == agenda::TFDlgTache::kCancel) return;
  Refresh();
}

void TFCalend::GiveDateToCalendar(app::DateValue day) {
  // setSelectedDate emits the calendar's signals at once; the flag makes their handlers return, so
  // only the user's choices reach them.
  m_givingDateToCalendar = true;
  m_leftPanel->calendar()->setSelectedDate(app::QDateOf(day));
  m_givingDateToCalendar = false;
}

// The calendar's date becomes the selected date, whatever chose it (a
// click, the arrow keys, another month shown); the grid is filled again
// only when the month changed.
void TFCalend::OnCalendarDateChosen() {
  if (m_givingDateToCalendar) return;
  const app::DateValue previous = m_selectedDate;
  m_selectedDate = app::DateValueOf(m_leftPanel->calendar()->selectedDate());
  // The year is compared too, since the same month of another year needs a new grid as well. Going
  // from day 31 of one month to day 5 of the next refills the grid; going from day 5 to day 12 of
  // the same month only refreshes the day panel.
  if (app::MonthOf(previous) != app::MonthOf(m_selectedDate) ||
      app::YearOf(previous) != app::YearOf(m_selectedDate))
    FillGrid();
  RefreshDayPanel();
}

// Showing another month moves the calendar's date to the same day of that
// month (the last day when the month is shorter), as a click would.
void TFCalend::OnCalendarPageChanged(int year, int month) {
  if (m_givingDateToCalendar) return;
  const QDate current = m_leftPanel->calendar()->selectedDate();
  const QDate first(year, month, 1);
  // With day 31 shown and a 30-day month chosen, min(31, 30) gives day 30 of the new month.
  GiveDateToCalendar(app::DateValueOf(QDate(year, month, std::min(current.day(), first.daysInMonth()))));
  // Called directly because GiveDateToCalendar's guard silenced the calendar's own signal.
  OnCalendarDateChosen();
}

void TFCalend::OnGridDaySelected(app::DateValue day) {
  // Only the calendar and the day panel follow; the grid is not filled again here.
  m_selectedDate = day;
  GiveDateToCalendar(day);
  RefreshDayPanel();
}

}  // namespace ombrel::mainwindow
