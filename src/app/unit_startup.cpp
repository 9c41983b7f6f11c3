/*
 * Carries out the agenda's start-up steps in order. It looks for a running copy, takes the
 * instance lock, seeds rand(), chooses, creates and publishes the data folder, and writes the
 * settings key. The folder comes from an .ini file next to the program, or otherwise from the
 * user's Documents folder.
 */
#include "app/unit_startup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#include "app/process_state.h"
#include "app/program_identity.h"
#include "platform/ini_file.h"
#include "platform/named_lock.h"
#include "platform/qt/folders.h"
#include "platform/qt/instance_channel.h"
#include "platform/registry.h"

namespace ombrel::app {

UnitStartup::UnitStartup(QString programPath, const platform::Folders& folders, platform::Registry& registry)
    : m_programPath(std::move(programPath)), m_folders(folders), m_registry(registry) {}

UnitStartup::~UnitStartup() = default;

bool UnitStartup::Run() {
  // When another copy's main window exists, that copy is asked to show itself, and Run returns
  // false before this copy changes any state.
  if (platform::InstanceChannel::Find(kMainWindowClass)) {
    platform::InstanceChannel::Post(kMainWindowClass, kShowRequestMessage, 0, 0);
    return false;
  }
  // The lock is held for as long as this object lives.
  m_mutex = std::make_unique<platform::NamedLock>(kInstanceMutexName);
  std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch()));
  m_dataFolder = ChooseDataFolder(m_programPath, m_folders);
  QDir().mkpath(m_dataFolder);
  SetDataFolder(m_dataFolder);
  m_registry.Write(kSettingsKey, "", platform::RegistryValue::String(""));
  return true;
}

QString UnitStartup::ConfigurationPath(const QString& programPath) {
  const QFileInfo program(programPath);
  const QString name = program.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // The check dot > 0 keeps a leading dot as part of the name: "/opt/x/calendrier.exe" gives
  // "/opt/x/calendrier.ini", and ".calendrier" gives ".calendrier.ini".
  const QString base = dot > 0 ? name.left(dot) : name;
  return program.dir().filePath(base + QStringLiteral(".ini"));
}

QString UnitStartup::ChooseDataFolder(const QString& programPath, const platform::Folders& folders) {
  const std::string configured = platform::ReadIniString(
      QFile::encodeName(ConfigurationPath(programPath)).toStdString(), "Data", "Localisation");
  QString folder = configured.empty() ? folders.Documents() + QStringLiteral("/Calendrier Ombrel/")
                                      : QString::fromStdString(configured);
  // A configured folder without a trailing slash gets one, so that file names can be appended
  // directly.
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace ombrel::app
