// OmbrelDesk: the agenda. Ignores its arguments.
#include <QCoreApplication>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>

#include "agenda/agenda_database.h"
#include "agenda/cursor_agenda.h"
#include "agenda/database_bootstrap.h"
#include "agenda/demo_agenda.h"
#include "app/clock.h"
#include "app/engine_dialogs.h"
#include "app/ombrel_application.h"
#include "app/process_state.h"
#include "app/unit_startup.h"
#include "mainwindow/calend.h"
#include "platform/qt/folders.h"
#include "platform/qt/termination_signals.h"

namespace {

// A set QT_QPA_PLATFORM counts as a display because it names Qt's platform backend explicitly;
// otherwise an X11 or Wayland display variable is needed.
bool DisplayAvailable() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ombrel;
  // The check runs before the application object exists, so the message goes to stderr and the
  // process exits with code 1.
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "OmbrelDesk : aucun affichage n'est disponible (DISPLAY est vide). "
                 "Lancez-le depuis une session graphique, ou sous Xvfb : "
                 "xvfb-run -s '-screen 0 1920x1080x24' %s\n",
                 argv[0]);
    return 1;
  }
  app::OmbrelApplication application(argc, argv);
  application.setQuitOnLastWindowClosed(false);  // the window closes into the tray; it ends by applicationEnd
  app::InstallEngineDialogs();

  app::UnitStartup startup(QCoreApplication::applicationFilePath(), platform::Folders::User(),
                           app::UserRegistry());
  try {
    // If Run returns false, the process ends with code 0. An exception is shown in a message box,
    // after which start-up continues to the window.
    if (!startup.Run()) return 0;
  } catch (...) {
    app::ShowException(std::current_exception());
  }

  platform::TerminationSignals terminationSignals;
  // The agenda's database and its cursors; OMBREL_DEMO_AGENDA=1 shows a
  // demonstration agenda around today instead, without a database.
  agenda::AgendaDatabase database;
  std::unique_ptr<agenda::AgendaStore> reader;
  mainwindow::TFCalend::DatabaseSteps steps;
  // In demo mode steps stays empty, so the window gets no bootstrap, compaction or close actions.
  if (qEnvironmentVariable("OMBREL_DEMO_AGENDA") == QStringLiteral("1")) {
    reader = std::make_unique<agenda::MemoryAgenda>(agenda::DemoAgenda(app::Clock::TodayValue()));
  } else {
    reader = std::make_unique<agenda::CursorAgenda>(database);
    // The lambdas capture database and startup by reference; both live until main returns, which
    // covers the whole of exec.
    steps.bootstrap = [&database, &startup] {
      database.SetSeriesFilter(0);
      agenda::DatabaseBootstrap bootstrap(database, startup.dataFolder(), platform::Folders::User());
      // std::_Exit ends the process at once, without running destructors or atexit handlers.
      if (bootstrap.Run() == agenda::DatabaseBootstrap::Outcome::kEndProcess) std::_Exit(0);
    };
    steps.compaction = [&database] { database.CompactBlankTasks(); };
    steps.close = [&database] { database.Close(); };
  }
  mainwindow::TFCalend window(std::move(reader), std::move(steps));
  QObject::connect(&terminationSignals, &platform::TerminationSignals::sessionEnding, &window,
                   &mainwindow::TFCalend::OnSessionEnd);
  // The queued connection makes quit run from the event loop after the slot that emitted
  // applicationEnd has returned.
  QObject::connect(&window, &mainwindow::TFCalend::applicationEnd, &application, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  window.setGeometry(window.normalBounds());
  window.show();
  return application.exec();
}
