// The window's modes: shown or in the tray, normal or full-screen layout,
// "Agrandir", moves and resizes through the frame, the left panel's width,
// the clock.
#include <QGuiApplication>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include "app/clock.h"
#include "app/hourglass_cursor.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/html_label.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/small_calendar.h"
#include "mainwindow/window_frame.h"
#include "mainwindow/window_move_resize.h"

namespace ombrel::mainwindow {
namespace {

const QString kToFullScreenHint = QStringLiteral("Affichage \"Plein écran\"");
const QString kToNormalHint = QStringLiteral("Retour à l'affichage \"Normal\"");

QRect WholeScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? QRect(QPoint(0, 0), screen->geometry().size()) : QRect(0, 0, 1024, 768);
}

}  // namespace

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

// The bounds become the normal bounds and the four "Position fenetre"
// values, saved with the other settings.
void TFCalend::StoreBounds(const QRect& bounds) {
  m_normalBounds = bounds;
  app::Settings& s = app::CurrentSettings();
  s.positionFenetreGauche = bounds.left();
  s.positionFenetreHaut = bounds.top();
  s.positionFenetreDroite = bounds.left() + bounds.width();
  s.positionFenetreBas = bounds.top() + bounds.height();
  app::SaveSettings();
}

void TFCalend::OnMoveResizeEnded() {
  StoreBounds(geometry());
  ApplyBackground();
}

void TFCalend::Agrandir() {
  const QRect screen = WholeScreen();
  setGeometry(screen);
  StoreBounds(screen);
  ApplyBackground();
}

void TFCalend::SetLeftPanelWidth(int panelWidth) {
  const int left = std::clamp(panelWidth, kLeftPanelMinWidth, kLeftPanelMaxWidth);
  // The splitter shares out the width it has: give it the window's first.
  layout()->activate();
  m_frame->layout()->activate();
  m_splitter->setSizes({left, std::max(kGridPanelMinWidth, m_splitter->width() - left - kSplitterWidth)});
}

// Resizes of the left panel, by the splitter or by the window's own
// resizes: the day panel is refreshed and a new width saved. The window's
// resizes change the panel's height alone: saving all the settings at each
// of them would hold the window up while the user drags its frame.
void TFCalend::OnLeftPanelResized() {
  if (m_closing || m_panGauche->isHidden()) return;
  RefreshDayPanel();
  if (m_panGauche->width() == app::CurrentSettings().largeurPanneauDeGauche) return;
  app::CurrentSettings().largeurPanneauDeGauche = m_panGauche->width();
  app::SaveSettings();
}

bool TFCalend::fullScreenLayout() const {
  return m_panGauche->isHidden();
}

void TFCalend::SwitchLayout() {
  QPushButton* monthButton = m_grid->monthButton();
  if (!fullScreenLayout()) {
    m_panGauche->hide();
    m_grid->publisherLabel()->show();
    monthButton->setToolTip(kToNormalHint);
    return;
  }
  m_panGauche->show();
  SetLeftPanelWidth(app::CurrentSettings().largeurPanneauDeGauche);
  m_grid->publisherLabel()->hide();
  monthButton->setToolTip(kToFullScreenHint);
}

void TFCalend::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (isMinimized()) return;  // minimising is the way to the tray, not a showing
  m_timerHorloge->start();
  m_selectedDate = app::Clock::TodayValue();
  FillGrid();
  RefreshDayPanel();
}

// The application became active: the stored position, then the background
// and a fill inside one update of the grid. While the window system moves
// or resizes the window the application loses and regains the focus; that
// activation keeps the window where the user put it.
void TFCalend::OnActivation() {
  if (!isVisible()) return;
  if (!m_moveResize->active()) setGeometry(StoredOrWholeScreen());
  m_grid->setUpdatesEnabled(false);
  ApplyBackground();
  FillGrid();
  RefreshDayPanel();
  m_grid->setUpdatesEnabled(true);
}

void TFCalend::Ouvrir() {
  app::HourglassCursor hourglass;
  RotateBackground(false);
  ApplyBackground();
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  setGeometry(m_normalBounds);
  raise();
  activateWindow();
}

// The reduce handler runs at once rather than after the window manager has
// iconified the window: a late iconify could otherwise hide the window again
// right after "Ouvrir" brought it back.
void TFCalend::Reduire() {
  m_timerHorloge->stop();
  if (m_reduceRouted) OnReduce();
}

// A window minimised by the window manager (a shortcut, a task bar) goes to
// the tray as well.
void TFCalend::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (m_reduceRouted && event->type() == QEvent::WindowStateChange && isMinimized()) {
    QTimer::singleShot(0, this, [this] {
      if (isMinimized()) OnReduce();  // unless "Ouvrir" came first
    });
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
  UpdateDesktopWallpaper();
  hide();
}

void TFCalend::ClockTick() {
  const QDateTime now = app::Clock::Now();
  dayPanel()->clockLabel()->SetMarkup(QStringLiteral("<P align=\"right\"><FONT size=\"8\" face=\"Tahoma\">") +
                                      now.toString(QStringLiteral("hh:mm")) +
                                      QStringLiteral("</FONT><FONT size=\"7\" face=\"Tahoma\">") +
                                      now.toString(QStringLiteral(":ss")) + QStringLiteral("</FONT></P>"));
  const QDate shown = m_leftPanel->calendar()->selectedDate();
  if (shown.month() != app::MonthOf(m_selectedDate) || shown.year() != app::YearOf(m_selectedDate)) {
    m_selectedDate = app::DateValueOf(shown);
    Refresh();
  }
  if (m_firstTick && !app::CurrentSettings().montrerAuDemarrage) m_grid->reduceButton()->click();
  m_firstTick = false;
}

}  // namespace ombrel::mainwindow
