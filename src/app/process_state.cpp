/*
 * Holds the process-wide services in one static record that is created on first use. Each getter
 * builds the production implementation lazily when nothing was set. Each setter replaces the
 * object, so tests can install doubles before the first call or swap them later. Passing nullptr
 * to a setter makes the next getter rebuild the default.
 */
#include "app/process_state.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "app/file_dialogs.h"
#include "app/printers.h"
#include "platform/autostart.h"
#include "platform/desktop/desktop_choice.h"
#include "platform/file_registry.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"

namespace ombrel::app {
namespace {

struct ProcessState {
  QString dataFolder;
  Settings settings;
  std::unique_ptr<platform::Registry> registry;
  std::unique_ptr<platform::Autostart> autostart;
  std::unique_ptr<platform::Desktop> desktop;
  std::unique_ptr<platform::Sound> sound;
  std::unique_ptr<platform::Shell> shell;
  QString programPath;
  std::unique_ptr<FileDialogs> fileDialogs;
  std::unique_ptr<Printers> printers;
};

// Built on the first call, so the order in which statics of different files are initialised does
// not matter; it is destroyed at exit together with every object it owns.
ProcessState& State() {
  static ProcessState state;
  return state;
}

}  // namespace

const QString& DataFolder() {
  return State().dataFolder;
}

void SetDataFolder(const QString& folder) {
  State().dataFolder = folder;
}

Settings& CurrentSettings() {
  return State().settings;
}

platform::Registry& UserRegistry() {
  auto& registry = State().registry;
  // The file registry at the user's path is opened only when no other registry was installed
  // first.
  if (!registry) registry = std::make_unique<platform::FileRegistry>(platform::FileRegistry::UserPath());
  return *registry;
}

// Replacing destroys the previous registry, so a reference obtained from UserRegistry() before
// this call must not be used afterwards.
void SetUserRegistry(std::unique_ptr<platform::Registry> registry) {
  State().registry = std::move(registry);
}

platform::Autostart& UserAutostart() {
  auto& autostart = State().autostart;
  if (!autostart) autostart = std::make_unique<platform::Autostart>(platform::Autostart::UserFolder());
  return *autostart;
}

void SetUserAutostart(std::unique_ptr<platform::Autostart> autostart) {
  State().autostart = std::move(autostart);
}

platform::Desktop& UserDesktop() {
  auto& desktop = State().desktop;
  if (!desktop) desktop = platform::SessionDesktop();
  return *desktop;
}

void SetUserDesktop(std::unique_ptr<platform::Desktop> desktop) {
  State().desktop = std::move(desktop);
}

platform::Sound& AlarmSound() {
  auto& sound = State().sound;
  if (!sound) sound = std::make_unique<platform::QtSound>();
  return *sound;
}

void SetAlarmSound(std::unique_ptr<platform::Sound> sound) {
  State().sound = std::move(sound);
}

platform::Shell& UserShell() {
  auto& shell = State().shell;
  if (!shell) shell = std::make_unique<platform::QtShell>();
  return *shell;
}

void SetUserShell(std::unique_ptr<platform::Shell> shell) {
  State().shell = std::move(shell);
}

// An empty stored path counts as unset, so SetProgramPath with an empty string goes back to the
// application's own file path.
QString ProgramPath() {
  if (State().programPath.isEmpty()) return QCoreApplication::applicationFilePath();
  return State().programPath;
}

void SetProgramPath(const QString& path) {
  State().programPath = path;
}

FileDialogs& UserFileDialogs() {
  auto& dialogs = State().fileDialogs;
  if (!dialogs) dialogs = std::make_unique<QtFileDialogs>();
  return *dialogs;
}

void SetUserFileDialogs(std::unique_ptr<FileDialogs> dialogs) {
  State().fileDialogs = std::move(dialogs);
}

Printers& UserPrinters() {
  auto& printers = State().printers;
  if (!printers) printers = std::make_unique<SystemPrinters>();
  return *printers;
}

void SetUserPrinters(std::unique_ptr<Printers> printers) {
  State().printers = std::move(printers);
}

// Only the file name is kept: a program path "/opt/ombrel/calendrier" gives "calendrier".
std::string AutostartName() {
  return QFileInfo(ProgramPath()).fileName().toStdString();
}

}  // namespace ombrel::app
