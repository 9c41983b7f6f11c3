// ombrel-setup [DATA_FOLDER]: prepares the agenda's data folder (by default
// the one OmbrelDesk uses) and says what it did.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "app/unit_startup.h"
#include "platform/qt/folders.h"
#include "setup/data_folder_setup.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 2) {
    std::fprintf(stderr, "Usage : ombrel-setup [DOSSIER_DES_DONNEES]\n");
    return 2;
  }
  // The agenda reads OmbrelDesk.ini beside itself; the installer sits beside it.
  const QString agendaPath = QFileInfo(QCoreApplication::applicationFilePath()).dir().filePath(QStringLiteral("OmbrelDesk"));
  const QString folder = arguments.size() == 2 ? arguments[1]
                                               : app::UnitStartup::ChooseDataFolder(agendaPath, platform::Folders::User());
  try {
    setup::DataFolderSetup setup(folder);
    std::printf("Dossier des données : %s\n", qPrintable(QDir::toNativeSeparators(setup.dataFolder())));
    for (const QString& line : setup.Run()) std::printf("  %s\n", qPrintable(line));
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ombrel-setup : %s\n", error.what());
    return 1;
  }
}
