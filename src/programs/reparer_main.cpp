// Reparer: repairs Jours.edb beside it while the agenda is not running, shows
// the outcome in one message box and ends. Ignores its arguments.
#include <QCoreApplication>
#include <exception>

#include "app/engine_dialogs.h"
#include "app/ombrel_application.h"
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
    reparer::TFRepar form(QCoreApplication::applicationDirPath());
  } catch (...) {
    // The unhandled-exception report: the error text in a message box.
    app::ShowException(std::current_exception());
  }
  return 0;
}
