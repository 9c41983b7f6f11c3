#include "mainwindow/preferences_commands.h"

#include <algorithm>

#include "agenda/dlg_options.h"
#include "app/process_state.h"
#include "mainwindow/background.h"
#include "mainwindow/calend.h"
#include "mainwindow/command_dispatcher.h"
#include "mainwindow/user_wallpaper.h"

namespace ombrel::mainwindow {

void TPreferencesCommands::Register(TCommandDispatcher& dispatcher) {
  dispatcher.Register(Command::kPreferences, [this] { agenda::OpenPreferences(*this, &m_window); });
}

void TPreferencesCommands::LayOutAndRefresh() {
  m_window.LayoutGrid();
  m_window.Refresh();
}

void TPreferencesCommands::RefillLegendLabels() {
  m_window.RefillLegendLabels();
}

void TPreferencesCommands::ApplyBackground() {
  m_window.ApplyBackground();
}

bool TPreferencesCommands::ScanImageFolder() {
  return m_window.background()->rotation().ScanImageFolder();
}

// The user asked for the folder's next image, so the rotation takes it even
// when the mode in memory would not rotate (the dialog's choice is stored
// only at its closing, and a folder that never changes is mode 0).
void TPreferencesCommands::TakeNextImage() {
  app::Settings& settings = app::CurrentSettings();
  const int32_t mode = settings.modeChangementImage;
  settings.modeChangementImage = std::max(mode, 1);
  m_window.background()->rotation().RotateBackground(true);
  settings.modeChangementImage = mode;
}

QString TPreferencesCommands::UserWallpaper() const {
  return m_window.userWallpaper()->Path();
}

}  // namespace ombrel::mainwindow
