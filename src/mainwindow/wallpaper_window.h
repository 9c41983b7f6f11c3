#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace ombrel::mainwindow {

// What the wallpaper needs of the main window to take a picture of itself:
// its modes and the pieces it hides or moves for the picture. The main
// window gives it (CalendWallpaperWindow); tests give a double.
class WallpaperWindow {
 public:
  virtual ~WallpaperWindow() = default;

  // The bounds the window takes when it is shown again from the tray.
  virtual QRect normalBounds() const = 0;
  virtual void setNormalBounds(const QRect& bounds) = 0;
  // The window over the whole screen with its background applied for that
  // size, for the picture only: the stored position stays as it is.
  virtual void CoverScreen() = 0;
  // Hides the help and legend panels.
  virtual void HideFloatingPanels() = 0;
  // The normal layout (left panel and grid) or the full-screen one (grid
  // only); switching repaints.
  virtual bool normalLayout() const = 0;
  virtual void setNormalLayout(bool normal) = 0;
  // Whether the day panel lists at least one task.
  virtual bool DayHasTasks() const = 0;
  // The height of the day panel's add-task bar (32 normally).
  virtual void setAddTaskBarHeight(int height) = 0;
  // The look of the complete wallpaper: no reduce or "Agrandir" button, the
  // publisher label 10 pixels from the grid's right edge, the grid panel
  // flat, the frame strips in the background colour. false puts the
  // window's own look back.
  virtual void setWallpaperLook(bool on) = 0;
  // A picture of the client area, and the day panel's rectangle in it.
  virtual QImage GrabClientArea() = 0;
  virtual QRect DayPanelRect() const = 0;
  // The size of the screen the wallpaper covers.
  virtual QSize ScreenSize() const = 0;
};

}  // namespace ombrel::mainwindow
