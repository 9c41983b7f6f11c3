#pragma once

#include <memory>

namespace ombrel::mainwindow {

class TPlanningGrid;

// The background of the month grid and the desktop wallpaper, as the main
// window's modes call for them:
// - start-up: RotateBackground(false) with the program start flag set, then
//   ApplyBackground();
// - "Ouvrir": RotateBackground(false), then ApplyBackground();
// - the end of a move or resize, "Agrandir" and the activation handler:
//   ApplyBackground();
// - the reduce handler: UpdateWallpaper(), just before the window hides.
// The main window owns one; TFCalend::SetBackgroundHandler replaces it.
class TBackgroundHandler {
 public:
  virtual ~TBackgroundHandler() = default;

  // Takes the next picture into "Image" when the schedule says so, or always
  // when forced. programStart is the main window's program start flag.
  virtual void RotateBackground(bool forced, bool programStart) = 0;
  // Loads, scales and installs the grid's background picture.
  virtual void ApplyBackground() = 0;
  // The desktop wallpaper according to "Bureau", when the window goes to
  // the tray.
  virtual void UpdateWallpaper() = 0;
};

// The handler the window starts with: the picture named by "Image", drawn
// unscaled; a picture that does not load leaves the one shown. No rotation,
// no wallpaper.
class TFixedBackground : public TBackgroundHandler {
 public:
  // grid must outlive the handler.
  explicit TFixedBackground(TPlanningGrid& grid) : m_grid(grid) {}

  void RotateBackground(bool, bool) override {}
  void ApplyBackground() override;
  void UpdateWallpaper() override {}

 private:
  TPlanningGrid& m_grid;
};

}  // namespace ombrel::mainwindow
