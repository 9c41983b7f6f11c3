#include "mainwindow/calend.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "agenda/dlg_feries.h"
#include "agenda/dlg_tache.h"
#include "agenda/memory_agenda.h"
#include "app/clock.h"
#include "app/colour_value.h"
#include "app/date_format.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/ombrel_application.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/html_label.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/shadow_label.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/task_list.h"
#include "mainwindow/tray_picture.h"
#include "platform/autostart.h"
#include "platform/qt/instance_channel.h"

namespace ombrel::mainwindow {
namespace {

constexpr int kClockIntervalMs = 1000;
constexpr int kHintDurationMs = 10000;
constexpr int kSplitterWidth = 3;
constexpr int kLeftPanelMinWidth = 210;
constexpr int kLeftPanelMaxWidth = 400;
constexpr int kGridPanelMinWidth = 400;
constexpr int kGridPanelMinHeight = 350;

const QString kQuitQuestion =
    QStringLiteral("Vous ne serez plus averti(e) en cas d'alerte.\r\nSouhaitez-vous quitter l'application ?");

QRect WholeScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
}

}  // namespace

TFCalend::TFCalend(QWidget* parent) : TFCalend(std::make_unique<agenda::MemoryAgenda>(), parent) {}

TFCalend::TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, QWidget* parent)
    : TFCalend(std::move(agenda), DatabaseSteps{}, parent) {}

TFCalend::TFCalend(std::unique_ptr<agenda::AgendaStore> agenda, DatabaseSteps databaseSteps, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      m_agenda(std::move(agenda)),
      m_databaseSteps(std::move(databaseSteps)) {
  BuildWindow();
  app::HourglassCursor hourglass;
  m_timerAlarme->stop();
  try {
    CreationSequence();
  } catch (...) {
    app::ShowException(std::current_exception());
  }
  m_timerAlarme->start();
  m_timerHorloge->start();
}

TFCalend::~TFCalend() {
  m_timerAlarme->stop();
  m_timerHorloge->stop();
  CloseDatabase();
  m_taskClipboard.clear();
  m_openAlarms.clear();
}

void TFCalend::BuildWindow() {
  setObjectName(app::kMainWindowClass);
  setWindowTitle(app::kApplicationTitle);
  setWindowIcon(TrayPicture());

  m_panGauche = new QWidget;
  m_panGauche->setObjectName(QStringLiteral("panGauche"));
  m_panGauche->setMinimumWidth(kLeftPanelMinWidth);
  m_panGauche->setMaximumWidth(kLeftPanelMaxWidth);
  m_panGauche->setAutoFillBackground(true);
  m_panPlanning = new QWidget;
  m_panPlanning->setObjectName(QStringLiteral("panPlanning"));
  m_panPlanning->setMinimumSize(kGridPanelMinWidth, kGridPanelMinHeight);
  m_panPlanning->setAutoFillBackground(true);

  m_leftPanel = new TLeftPanel(*m_agenda);
  auto* leftLayout = new QHBoxLayout(m_panGauche);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_leftPanel);
  m_grid = new TPlanningGrid(*m_agenda, m_selectedDate, *m_leftPanel->calendar());
  auto* gridLayout = new QHBoxLayout(m_panPlanning);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->addWidget(m_grid);
  ConnectPanels();

  m_splitter = new QSplitter(Qt::Horizontal);
  m_splitter->setHandleWidth(kSplitterWidth);
  m_splitter->setChildrenCollapsible(false);
  m_splitter->addWidget(m_panGauche);
  m_splitter->addWidget(m_panPlanning);
  m_splitter->setStretchFactor(0, 0);
  m_splitter->setStretchFactor(1, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(m_splitter);

  m_timerAlarme = new QTimer(this);
  m_timerAlarme->setInterval(kAlarmIntervalMs);
  connect(m_timerAlarme, &QTimer::timeout, this, &TFCalend::AlarmPass);
  m_timerHorloge = new QTimer(this);
  m_timerHorloge->setInterval(kClockIntervalMs);
  connect(m_timerHorloge, &QTimer::timeout, this, &TFCalend::OnClockTick);

  BuildTray();

  m_channel = new platform::InstanceChannel(app::kMainWindowClass, {}, this);
  connect(m_channel, &platform::InstanceChannel::messageReceived, this, &TFCalend::OnChannelMessage);
  m_channel->Listen();

  QCoreApplication::instance()->installEventFilter(this);
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::commitDataRequest, this, [this] { OnSessionEnd(); });
  }
}

void TFCalend::BuildTray() {
  m_trayMenu = new QMenu(this);
  QAction* ouvrir = m_trayMenu->addAction(QStringLiteral("Ouvrir"), this, &TFCalend::Ouvrir);
  QFont bold = ouvrir->font();
  bold.setBold(true);
  ouvrir->setFont(bold);
  m_trayMenu->setDefaultAction(ouvrir);
  m_trayMenu->addAction(QStringLiteral("A propos de ..."), this, &TFCalend::AProposDe);
  m_trayMenu->addSeparator();
  m_trayMenu->addAction(QStringLiteral("Arrêter l'application"), this, &TFCalend::ArreterApplication);

  m_trayIcon = new QSystemTrayIcon(TrayPicture(), this);
  m_trayIcon->setContextMenu(m_trayMenu);
  connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) Ouvrir();
  });
}

// The creation steps, in their fixed order. Steps that later parts of the
// window fill in are marked as such; they run in this place of the order.
void TFCalend::CreationSequence() {
  m_firstTick = true;
  m_closing = false;
  if (auto* application = dynamic_cast<app::OmbrelApplication*>(QCoreApplication::instance())) {
    application->SetHintDuration(kHintDurationMs);
  }
  ShowTrayIcon();
  GiveDateToCalendar(app::Clock::TodayValue());  // the maximum date is the calendar's own
  m_lastCheckDate = app::Clock::TodayValue();
  app::LoadSettings();
  ApplyNormalBounds();
  RegisterAutorun();
  m_programStart = true;
  // Background rotation: with the background images.
  m_programStart = false;
  ApplyBackground();
  if (m_databaseSteps.bootstrap) m_databaseSteps.bootstrap();
  if (m_databaseSteps.compaction) m_databaseSteps.compaction();
  m_leftPanel->labelTitre()->setText(app::kProgramTitle);
  m_grid->publisherLabel()->setText(app::kPublisherWebAddress);
  dayPanel()->sgJour()->InitColumns();
  m_selectedDate = app::Clock::TodayValue();
  GiveDateToCalendar(m_selectedDate);
  FillGrid();
  m_taskClipboard.clear();
  m_openAlarms.clear();
  // Legend panel labels: with the window chrome.
  ApplyPanelColours();
  SetLeftPanelWidth(app::CurrentSettings().largeurPanneauDeGauche);
  m_dlgTache = new agenda::TFDlgTache(*m_agenda, this);
  m_reduceRouted = true;
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) OnActivation();
  });
}

void TFCalend::ShowTrayIcon() {
  m_trayIcon->setToolTip(app::kProgramTitle);
  m_trayIcon->show();
}

void TFCalend::ApplyNormalBounds() {
  m_normalBounds = StoredOrWholeScreen();
  setGeometry(m_normalBounds);
}

QRect TFCalend::StoredOrWholeScreen() const {
  const app::Settings& s = app::CurrentSettings();
  if (s.positionFenetreDroite < 0) return WholeScreen();
  return QRect(
      QPoint(s.positionFenetreGauche, s.positionFenetreHaut),
      QSize(s.positionFenetreDroite - s.positionFenetreGauche, s.positionFenetreBas - s.positionFenetreHaut));
}

// The Run value named after the program's file name is written only when it
// is missing or empty; an existing one is left alone, whatever it names.
void TFCalend::RegisterAutorun() {
  if (!app::CurrentSettings().lancerAuDemarrage) return;
  const QString programPath = app::ProgramPath();
  const std::string name = QFileInfo(programPath).fileName().toStdString();
  if (!app::UserAutostart().Read(name).empty()) return;
  app::UserAutostart().Write(name, programPath.toStdString());
  app::SaveSettings();
}

void TFCalend::ApplyPanelColours() {
  const app::Settings& s = app::CurrentSettings();
  QPalette left = m_panGauche->palette();
  left.setColor(QPalette::Window, app::ToQColor(s.listeCouleurD));
  m_panGauche->setPalette(left);
  QPalette grid = m_panPlanning->palette();
  grid.setColor(QPalette::Window, app::ToQColor(s.couleurArrierePlan));
  m_panPlanning->setPalette(grid);
}

void TFCalend::SetLeftPanelWidth(int width) {
  const int left = std::clamp(width, kLeftPanelMinWidth, kLeftPanelMaxWidth);
  layout()->activate();  // the splitter shares out the width it has, so give it the window's first
  m_splitter->setSizes({left, std::max(kGridPanelMinWidth, m_normalBounds.width() - left - kSplitterWidth)});
}

void TFCalend::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (isMinimized()) return;  // minimising is the way to the tray, not a showing
  m_timerHorloge->start();
  m_selectedDate = app::Clock::TodayValue();
  FillGrid();
  RefreshDayPanel();
}

void TFCalend::OnActivation() {
  if (!isVisible()) return;
  setGeometry(StoredOrWholeScreen());
  m_grid->setUpdatesEnabled(false);
  ApplyBackground();
  FillGrid();
  RefreshDayPanel();
  m_grid->setUpdatesEnabled(true);
}

void TFCalend::Ouvrir() {
  app::HourglassCursor hourglass;
  // Background rotation (not forced) and application: with the background images.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  setGeometry(m_normalBounds);
  raise();
  activateWindow();
}

void TFCalend::Reduire() {
  m_timerHorloge->stop();
  showMinimized();
  if (m_reduceRouted && !isMinimized()) OnReduce();  // platforms without minimised windows
}

void TFCalend::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (m_reduceRouted && event->type() == QEvent::WindowStateChange && isMinimized()) {
    QTimer::singleShot(0, this, &TFCalend::OnReduce);
  }
}

// The reduce handler: the window goes to the tray.
void TFCalend::OnReduce() {
  if (m_closing || isHidden()) return;
  m_selectedDate = app::Clock::TodayValue();
  GiveDateToCalendar(m_selectedDate);
  FillGrid();
  RefreshDayPanel();
  m_trayIcon->hide();
  m_trayIcon->setToolTip(TrayHint());
  m_trayIcon->show();
  // Desktop wallpaper by "Bureau": with the wallpaper.
  hide();
}

void TFCalend::OnChannelMessage(int message, int, int) {
  if (message == app::kShowRequestMessage) Ouvrir();
}

void TFCalend::ArreterApplication() {
  if (app::ShowMessage(app::MessageKind::kWarning, kQuitQuestion, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::No) {
    close();
  }
}

void TFCalend::AProposDe() {
  // The about box proper comes with the about dialog; until then the same facts in a box.
  app::ShowMessage(app::MessageKind::kInformation, app::kProgramTitle + QStringLiteral("\r\n") +
                                                       app::kPublisherWebAddress + QStringLiteral("\r\n") +
                                                       app::kPublisherEmailAddress);
}

void TFCalend::closeEvent(QCloseEvent* event) {
  delete m_dlgTache;
  m_dlgTache = nullptr;
  m_timerAlarme->stop();
  if (!isHidden()) OnReduce();
  event->accept();
  emit applicationEnd();
}

void TFCalend::OnSessionEnd() {
  m_closing = true;
  m_timerAlarme->stop();
  m_timerHorloge->stop();
  CloseDatabase();
  emit applicationEnd();
}

// The clock, and the grid kept on the small calendar's month.
void TFCalend::OnClockTick() {
  const QDateTime now = app::Clock::Now();
  dayPanel()->clockLabel()->SetMarkup(QStringLiteral("<P align=\"right\"><FONT size=\"8\" face=\"Tahoma\">") +
                                      now.toString(QStringLiteral("hh:mm")) +
                                      QStringLiteral("</FONT><FONT size=\"7\" face=\"Tahoma\">") +
                                      now.toString(QStringLiteral(":ss")) + QStringLiteral("</FONT></P>"));
  const QDate shown = m_leftPanel->calendar()->selectedDate();
  if (shown.month() != app::MonthOf(m_selectedDate) || shown.year() != app::YearOf(m_selectedDate)) {
    m_selectedDate = app::DateValueOf(shown);
    FillGrid();
    RefreshDayPanel();
  }
  if (m_firstTick && !app::CurrentSettings().montrerAuDemarrage) Reduire();
  m_firstTick = false;
}

void TFCalend::CloseDatabase() {
  if (m_databaseSteps.close) m_databaseSteps.close();
}

}  // namespace ombrel::mainwindow

namespace ombrel::mainwindow {

TDayPanel* TFCalend::dayPanel() const {
  return m_leftPanel->dayPanel();
}

void TFCalend::ConnectPanels() {
  TSmallCalendar* calendar = m_leftPanel->calendar();
  connect(calendar, &QCalendarWidget::clicked, this, &TFCalend::OnCalendarDateChosen);
  connect(calendar, &QCalendarWidget::activated, this, &TFCalend::OnCalendarDateChosen);
  connect(calendar, &QCalendarWidget::currentPageChanged, this, &TFCalend::OnCalendarPageChanged);
  connect(m_grid, &TPlanningGrid::daySelected, this, &TFCalend::OnGridDaySelected);
  connect(m_grid, &TPlanningGrid::addTaskRequested, this, &TFCalend::AjouterTache);
  connect(m_grid, &TPlanningGrid::moveRequested, this, &TFCalend::StartMove);
  connect(m_leftPanel, &TLeftPanel::moveRequested, this, &TFCalend::StartMove);
  connect(m_grid->reduceButton(), &QToolButton::clicked, this, &TFCalend::Reduire);
  connect(dayPanel(), &TDayPanel::addTaskRequested, this, &TFCalend::AjouterTache);
  connect(dayPanel()->sgJour(), &TTaskList::mouseUp, this, &TFCalend::OnTaskListMouseUp);
}

void TFCalend::FillGrid() {
  m_grid->Fill();
}

void TFCalend::RefreshDayPanel() {
  ApplyPanelColours();
  m_leftPanel->ApplyTheme(app::CurrentSettings());
  dayPanel()->Refresh(m_selectedDate);
}

QString TFCalend::TrayHint() const {
  const QString separator = QStringLiteral("\n\r");
  return app::kProgramTitle + separator + app::LongDateText(app::Clock::TodayValue()) + separator +
         dayPanel()->TaskCountText();
}

bool TFCalend::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
      static_cast<QWidget*>(watched)->window() != this)
    return QWidget::eventFilter(watched, event);
  switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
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
  emit addTaskRequested(m_selectedDate);
  if (m_dlgTache == nullptr) return;
  m_dlgTache->setTaskId(0);
  m_dlgTache->setSelectedDate(m_selectedDate);
  m_dlgTache->setTimeValue(
      app::CurrentSettings().creerLesTachesSansHeure ? 0 : agenda::TFDlgTache::NowRoundedToFiveMinutes());
  if (m_dlgTache->exec() != agenda::TFDlgTache::kOk) return;
  FillGrid();
  RefreshDayPanel();
}

void TFCalend::ModifierTache(int id) {
  if (m_dlgTache == nullptr) return;
  m_dlgTache->setTaskId(id);
  m_dlgTache->setSelectedDate(m_selectedDate);
  if (m_dlgTache->exec() == agenda::TFDlgTache::kCancel) return;
  FillGrid();
  RefreshDayPanel();
}

void TFCalend::FeriesEtVacances() {
  agenda::OpenFeriesEtVacances(*m_agenda, this, [this] {
    FillGrid();
    RefreshDayPanel();
    // Legend panel labels: with the window chrome.
  });
}

// A left click on a task row, outside the legend bullet column, edits the task.
void TFCalend::OnTaskListMouseUp(Qt::MouseButton button, const QPoint& position) {
  if (button != Qt::LeftButton) return;
  TTaskList* list = dayPanel()->sgJour();
  const int row = list->rowAt(position.y());
  if (row < 0 || list->columnAt(position.x()) == 1) return;
  const int id = list->Tag(0, row);
  if (id != 0) ModifierTache(id);
}

// The background picture as the setting "Image" names it; a picture that
// does not load leaves the one shown. Rotation and scaling come with the
// background images.
void TFCalend::ApplyBackground() {
  const QString path = app::CurrentSettings().image;
  if (path.isEmpty()) {
    m_grid->SetBackgroundPicture(QImage());
    return;
  }
  const QImage picture(path);
  if (!picture.isNull()) m_grid->SetBackgroundPicture(picture);
}

void TFCalend::StartMove() {
  if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void TFCalend::GiveDateToCalendar(app::DateValue day) {
  m_givingDateToCalendar = true;
  m_leftPanel->calendar()->setSelectedDate(app::QDateOf(day));
  m_givingDateToCalendar = false;
}

// The calendar's date becomes the selected date; the grid is filled again
// only when the month changed.
void TFCalend::OnCalendarDateChosen() {
  if (m_givingDateToCalendar) return;
  const app::DateValue previous = m_selectedDate;
  m_selectedDate = app::DateValueOf(m_leftPanel->calendar()->selectedDate());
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
  GiveDateToCalendar(app::DateValueOf(QDate(year, month, std::min(current.day(), first.daysInMonth()))));
  OnCalendarDateChosen();
}

void TFCalend::OnGridDaySelected(app::DateValue day) {
  m_selectedDate = day;
  GiveDateToCalendar(day);
  RefreshDayPanel();
}

}  // namespace ombrel::mainwindow
