#include "mainwindow/calend_wallpaper_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSplitter>
#include <QToolButton>

#include "mainwindow/background.h"
#include "mainwindow/calend.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/task_list.h"

namespace ombrel::mainwindow {
namespace {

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
  m_window.layout()->activate();
  m_window.background()->Apply();
}

void CalendWallpaperWindow::HideFloatingPanels() {
  // The help and legend panels come with the window's chrome.
}

bool CalendWallpaperWindow::normalLayout() const {
  return !m_window.panGauche()->isHidden();
}

void CalendWallpaperWindow::setNormalLayout(bool normal) {
  m_window.panGauche()->setVisible(normal);
  m_window.grid()->publisherLabel()->setVisible(!normal);
  // The picture is taken right after: the splitter shares the width out now.
  m_window.splitter()->refresh();
  m_window.layout()->activate();
  m_window.repaint();
}

bool CalendWallpaperWindow::DayHasTasks() const {
  return m_window.dayPanel()->sgJour()->Tag(0, 0) != 0;
}

void CalendWallpaperWindow::setAddTaskBarHeight(int height) {
  m_window.dayPanel()->addBar()->setFixedHeight(height);
  m_window.dayPanel()->layout()->activate();
}

void CalendWallpaperWindow::setWallpaperLook(bool on) {
  TPlanningGrid* grid = m_window.grid();
  grid->reduceButton()->setVisible(!on);
  grid->agrandirButton()->setVisible(!on);
  grid->SetPublisherRightMargin(on ? kPublisherMarginOnWallpaper : kPublisherMargin);
}

QImage CalendWallpaperWindow::GrabClientArea() {
  return m_window.grab().toImage();
}

QRect CalendWallpaperWindow::DayPanelRect() const {
  const TDayPanel* panel = m_window.dayPanel();
  return QRect(panel->mapTo(&m_window, QPoint(0, 0)), panel->size());
}

QSize CalendWallpaperWindow::ScreenSize() const {
  const QScreen* screen = m_window.screen() != nullptr ? m_window.screen() : QGuiApplication::primaryScreen();
  return screen->geometry().size();
}

}  // namespace ombrel::mainwindow
