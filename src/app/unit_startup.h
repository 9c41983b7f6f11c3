#pragma once

#include <QString>
#include <memory>

namespace ombrel::platform {
class Folders;
class NamedLock;
class Registry;
}  // namespace ombrel::platform

namespace ombrel::app {

// What a process does before its application window exists: the single
// instance rule, the instance mutex, the agenda data folder and the
// settings key.
class UnitStartup {
 public:
  // folders and registry must outlive Run().
  UnitStartup(QString programPath, const platform::Folders& folders, platform::Registry& registry);
  ~UnitStartup();
  UnitStartup(const UnitStartup&) = delete;
  UnitStartup& operator=(const UnitStartup&) = delete;

  // Runs every step. When a window of class "TFCalend" answers, posts it the
  // show request and returns false: the process must end with exit code 0.
  // Otherwise creates the mutex "CalendrierOmbrel" (kept by this object),
  // seeds the random generator, fixes the data folder (SetDataFolder),
  // creates its missing levels (a failure is not reported here) and creates
  // the settings key; returns true. Throws platform::RegistryError when the
  // settings key cannot be written.
  bool Run();

  // The program's ".ini" file: its own file name with the extension
  // replaced by (or, without one, followed by) ".ini".
  static QString ConfigurationPath(const QString& programPath);
  // "Localisation" of section "Data" of that file when not empty, otherwise
  // the documents folder + "/Calendrier Ombrel/"; always ending with "/".
  static QString ChooseDataFolder(const QString& programPath, const platform::Folders& folders);

  const QString& dataFolder() const { return m_dataFolder; }

 private:
  QString m_programPath;
  const platform::Folders& m_folders;
  platform::Registry& m_registry;
  std::unique_ptr<platform::NamedLock> m_mutex;
  QString m_dataFolder;
};

}  // namespace ombrel::app
