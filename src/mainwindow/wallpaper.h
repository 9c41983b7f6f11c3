#pragma once

#include <QImage>
#include <QString>

namespace ombrel::mainwindow {

class UserWallpaper;
class WallpaperWindow;

// The agenda on the desktop wallpaper when the window goes to the tray,
// according to "Bureau": 0 the user's own wallpaper given back, 1 the
// partial wallpaper (the background picture over the screen with the day
// panel in the bottom right corner), 2 the complete one (a picture of the
// whole window). Both are saved as a 24-bit Windows bitmap (the user
// wallpaper's bitmapPath) and installed on the desktop. Reads the settings
// of the run.
class Wallpaper {
 public:
  // The day panel's distance to the screen's right and bottom edges.
  static constexpr int kDayPanelRightMargin = 20;
  static constexpr int kDayPanelBottomMargin = 60;
  static constexpr int kAddTaskBarHeight = 32;
  static constexpr int kAddTaskBarHeightOnWallpaper = 2;

  // window and userWallpaper must outlive the object.
  Wallpaper(WallpaperWindow& window, UserWallpaper& userWallpaper);

  // The reduce handler's step, by "Bureau" (other values do nothing). An
  // error is shown by the default error handler and the wallpaper stays as
  // it was; the reduce goes on.
  void Refresh();
  // The user's own wallpaper back on the desktop ("Bureau" 0, the end of
  // the agenda). quiet: say nothing of a failure.
  void GiveBackUserWallpaper(bool quiet = false);

  // "Bureau" 1. The window covers the screen for the picture; the normal
  // bounds and the add-task bar's height come back also after an error.
  // With a day without task and "Montrer partiel si vide" false, the
  // wallpaper is the background picture alone. Throws app::AgendaError
  // when "Image" is missing, unreadable or empty, or the bitmap cannot be
  // written; nothing is installed then.
  void MakePartialWallpaper();
  // "Bureau" 2. Every change made to the window for the picture is put
  // back, also after an error. Throws app::AgendaError when the bitmap
  // cannot be written.
  void MakeCompleteWallpaper();

  // The partial wallpaper's canvas at the screen's size: the background
  // colour, the picture "Image" centred over it, and the given picture of
  // the day panel (a null one: none) in its corner.
  QImage PartialCanvas(const QImage& dayPanel) const;

 private:
  // Saves picture as the bitmap (a replacement written beside it, then
  // renamed) and installs it.
  void SaveAndInstall(const QImage& picture);

  WallpaperWindow& m_window;
  UserWallpaper& m_userWallpaper;
};

}  // namespace ombrel::mainwindow
