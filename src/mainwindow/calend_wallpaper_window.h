/*
 * Declares the adapter through which the wallpaper code reads and changes the main window; it
 * holds only a reference to TFCalend.
 */
#pragma once

#include "mainwindow/wallpaper_window.h"

namespace ombrel::mainwindow {

class TFCalend;

// The main window as the wallpaper sees it.
class CalendWallpaperWindow : public WallpaperWindow {
 public:
  // window must outlive the object.
  explicit CalendWallpaperWindow(TFCalend& window) : m_window(window) {}

  QRect normalBounds() const override;
  void setNormalBounds(const QRect& bounds) override;
  void CoverScreen() override;
  void HideFloatingPanels() override;
  bool normalLayout() const override;
  void setNormalLayout(bool normal) override;
  bool DayHasTasks() const override;
  void setAddTaskBarHeight(int height) override;
  void setWallpaperLook(bool on) override;
  QImage GrabClientArea() override;
  QRect DayPanelRect() const override;
  QSize ScreenSize() const override;

 private:
  // Settles the window, frame and splitter layouts immediately; it is called after changes of
  // size.
  void LayOutNow();

  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
