// Reparer: repairs the agenda's Jours.edb (the path given as its only
// argument, else the one beside it, else the one of the agenda's data folder)
// while the agenda is not running, shows the outcome in one message box and
// ends.
#include <QCoreApplication>
#include <exception>

#include "app/engine_dialogs.h"
#include "app/ombrel_application.h"
#include "platform/qt/folders.h"
#include "reparer/database_location.h"
#include "reparer/frepar.h"
#include "reparer/version_info.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  app::OmbrelApplication application(argc, argv);
  QCoreApplication::setApplicationName(reparer::kProgramName);
  QCoreApplication::setApplicationVersion(reparer::kVersion);
  QCoreApplication::setOrganizationName(reparer::kCompanyName);
  app::InstallEngineDialogs();
  try {
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    reparer::TFRepar form(reparer::DatabaseLocation::Candidates(arguments, QCoreApplication::applicationDirPath(),
                                                                platform::Folders::User()));
  } catch (...) {
    // The unhandled-exception report: the error text in a message box.
    app::ShowException(std::current_exception());
  }
  return 0;
}
