#pragma once

#include <QImage>
#include <QString>

namespace ombrel::mainwindow {

// What printing and exporting the calendar need of the main window: its
// layouts, "Agrandir", the buttons and panels a picture must not show, and
// the picture of its client area. TFCalend implements it; tests use a double.
class TCaptureWindow {
 public:
  virtual ~TCaptureWindow() = default;

  // True in the full-screen layout (the grid alone, no left panel).
  virtual bool fullScreenLayout() const = 0;
  // Switches between the normal and the full-screen layout.
  virtual void SwitchLayout() = 0;
  // True when the window is in its normal (not maximised) state.
  virtual bool normalWindowState() const = 0;
  // "Agrandir": the window covers the whole screen.
  virtual void Agrandir() = 0;
  // Shows or hides the "Agrandir" and reduce buttons.
  virtual void SetWindowButtonsVisible(bool visible) = 0;
  // Hides the floating help and legend panels.
  virtual void HideFloatingPanels() = 0;
  // Paints the month grid again at once.
  virtual void RepaintGrid() = 0;
  // The picture of the window's client area.
  virtual QImage GrabClientArea() = 0;
  // The month title button's caption ("Février 2010").
  virtual QString MonthTitle() const = 0;
};

}  // namespace ombrel::mainwindow
