/*
 * Lets the wallpaper code drive the main window: stretch it over the screen, set its layout and
 * look, grab it as an image and locate the day panel in it. Calls forward to TFCalend or its
 * panels, and those that change sizes lay out at once so a following grab sees them.
 */
#include "mainwindow/calend_wallpaper_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include "app/colour_value.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/task_list.h"
#include "mainwindow/window_frame.h"

namespace ombrel::mainwindow {
namespace {

// Right margin of the publisher label while the wallpaper look is on; kPublisherMargin is used
// otherwise.
constexpr int kPublisherMarginOnWallpaper = 10;
constexpr int kPublisherMargin = 60;

}  // namespace

QRect CalendWallpaperWindow::normalBounds() const {
  return m_window.normalBounds();
}

void CalendWallpaperWindow::setNormalBounds(const QRect& bounds) {
  m_window.setNormalBounds(bounds);
}

void CalendWallpaperWindow::CoverScreen() {
  m_window.setGeometry(QRect(QPoint(0, 0), ScreenSize()));
  LayOutNow();
  m_window.ApplyBackground();
}

void CalendWallpaperWindow::HideFloatingPanels() {
  m_window.HideFloatingPanels();
}

bool CalendWallpaperWindow::normalLayout() const {
  return !m_window.fullScreenLayout();
}

void CalendWallpaperWindow::setNormalLayout(bool normal) {
  // fullScreenLayout() is true when the layout is not normal, so equal values mean the other
  // layout is showing and one switch corrects it.
  if (normal == m_window.fullScreenLayout()) m_window.SwitchLayout();
  LayOutNow();
  m_window.repaint();
}

// The picture is taken right after a change: the window, its frame and the
// splitter share the space out now rather than at the next pass of the
// event loop.
void CalendWallpaperWindow::LayOutNow() {
  m_window.layout()->activate();
  m_window.frame()->layout()->activate();
  m_window.splitter()->refresh();
}

bool CalendWallpaperWindow::DayHasTasks() const {
  // The day counts as having tasks when the first cell of the day grid has a nonzero tag.
  return m_window.dayPanel()->sgJour()->Tag(0, 0) != 0;
}

void CalendWallpaperWindow::setAddTaskBarHeight(int height) {
  m_window.dayPanel()->addBar()->setFixedHeight(height);
  // Activating the layout applies the new height before the next grab.
  m_window.dayPanel()->layout()->activate();
}

void CalendWallpaperWindow::setWallpaperLook(bool on) {
  TPlanningGrid* grid = m_window.grid();
  grid->reduceButton()->setVisible(!on);
  grid->agrandirButton()->setVisible(!on);
  grid->SetPublisherRightMargin(on ? kPublisherMarginOnWallpaper : kPublisherMargin);
  m_window.frame()->SetStripColour(on ? app::ToQColor(app::CurrentSettings().couleurArrierePlan)
                                      : m_window.palette().color(QPalette::Button));
}

QImage CalendWallpaperWindow::GrabClientArea() {
  return m_window.grab().toImage();
}

QRect CalendWallpaperWindow::DayPanelRect() const {
  const TDayPanel* panel = m_window.dayPanel();
  // The panel's top-left corner is mapped into the window's own coordinates.
  return QRect(panel->mapTo(&m_window, QPoint(0, 0)), panel->size());
}

QSize CalendWallpaperWindow::ScreenSize() const {
  // A window that has no screen yet falls back to the primary screen.
  const QScreen* screen = m_window.screen() != nullptr ? m_window.screen() : QGuiApplication::primaryScreen();
  return screen->geometry().size();
}

}  // namespace ombrel::mainwindow
