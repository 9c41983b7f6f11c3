#pragma once

namespace ombrel::app {
struct Settings;
}

namespace ombrel::agenda {

class PickerDialogs;
class PreferencesHost;

// What the sections of the preferences dialog share: the settings of the
// run they edit, the main window that shows the changes, the colour and
// file choices, and the being-filled mark, set while the controls take the
// settings' values (no preview, no sound and no folder scan then).
struct OptionsContext {
  app::Settings& settings;
  PreferencesHost& host;
  PickerDialogs& pickers;
  bool filling = false;
};

}  // namespace ombrel::agenda
