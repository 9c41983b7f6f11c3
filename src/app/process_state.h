#pragma once

#include <QString>
#include <memory>
#include <string>

#include "app/settings.h"

namespace ombrel::platform {
class Autostart;
class Desktop;
class Registry;
class Shell;
class Sound;
}  // namespace ombrel::platform

namespace ombrel::app {

class FileDialogs;
class Printers;

// The process-wide objects the agenda shares: fixed once at start-up, and
// replaceable by tests.

// The agenda data folder; always ends with "/" once set.
const QString& DataFolder();
void SetDataFolder(const QString& folder);

// The settings object of the run (filled by LoadSettings()).
Settings& CurrentSettings();

// The current user's registry: the user's registry file unless replaced.
platform::Registry& UserRegistry();
void SetUserRegistry(std::unique_ptr<platform::Registry> registry);

// The session's autostart entries (the Run key): the user's unless replaced.
platform::Autostart& UserAutostart();
void SetUserAutostart(std::unique_ptr<platform::Autostart> autostart);

// The wallpaper of the running desktop: the session's (XDG_CURRENT_DESKTOP)
// unless replaced.
platform::Desktop& UserDesktop();
void SetUserDesktop(std::unique_ptr<platform::Desktop> desktop);

// The alarm sounds' player: Qt Multimedia unless replaced.
platform::Sound& AlarmSound();
void SetAlarmSound(std::unique_ptr<platform::Sound> sound);

// The desktop's open action (web pages, mail, documents): the desktop's
// unless replaced.
platform::Shell& UserShell();
void SetUserShell(std::unique_ptr<platform::Shell> shell);

// The full path of the running program (the application's file path unless set).
QString ProgramPath();
void SetProgramPath(const QString& path);
// The name under which the program registers itself to start with the
// session (the Run value): the file name of ProgramPath().
std::string AutostartName();

// The file dialogs of the commands: Qt's unless replaced.
FileDialogs& UserFileDialogs();
void SetUserFileDialogs(std::unique_ptr<FileDialogs> dialogs);

// The printers: the system's (CUPS) unless replaced.
Printers& UserPrinters();
void SetUserPrinters(std::unique_ptr<Printers> printers);

}  // namespace ombrel::app
