#pragma once

#include "agenda/preferences_host.h"
#include "mainwindow/command_group.h"

namespace ombrel::mainwindow {

class TFCalend;

// "Préférences...": the preferences dialog, modal, with the main window as
// the dialog's host: the previews lay the grid out and refresh it, the
// image choices go to the window's background and its rotation, and the
// desktop source reads the user's own wallpaper. After the dialog the
// background is applied again when "Image" or "Mode position image"
// changed, then the grid is laid out, refreshed, and the legend labels
// refilled.
class TPreferencesCommands : public TCommandGroup, public agenda::PreferencesHost {
 public:
  explicit TPreferencesCommands(TFCalend& window) : m_window(window) {}

  void Register(TCommandDispatcher& dispatcher) override;

  void LayOutAndRefresh() override;
  void RefillLegendLabels() override;
  void ApplyBackground() override;
  bool ScanImageFolder() override;
  void TakeNextImage() override;
  QString UserWallpaper() const override;

 private:
  TFCalend& m_window;
};

}  // namespace ombrel::mainwindow
