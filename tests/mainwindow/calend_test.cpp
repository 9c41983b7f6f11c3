#include "mainwindow/calend.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/clock.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "platform/autostart.h"
#include "platform/memory_registry.h"
#include "platform/qt/instance_channel.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

const std::string kKey = "Software\\Tivane\\Calendrier";

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
  for (int waited = 0; !condition(); waited += 10) {
    if (waited >= timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

class CalendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto registry = std::make_unique<platform::MemoryRegistry>();
    registry_ = registry.get();
    app::SetUserRegistry(std::move(registry));
    app::SetUserAutostart(std::make_unique<platform::Autostart>(autostartFolder_));
    app::SetProgramPath("/opt/ombrel/OmbrelDesk");
    app::SetDataFolder(QString::fromStdString(dir_.path().string()) + "/");
    registry_->Write(kKey, "", platform::RegistryValue::String(""));
  }

  test::TempDir dir_;
  std::string autostartFolder_ = dir_.file("autostart");
  platform::MemoryRegistry* registry_ = nullptr;
};

TEST_F(CalendTest, CreationLoadsSettingsRegistersAutorunOnceAndStartsTheTimers) {
  TFCalend window;
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(window.windowTitle(), "Calendrier Ombrel");
  EXPECT_EQ(window.normalBounds(), QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
  EXPECT_EQ(window.selectedDate(), app::Clock::TodayValue());
  EXPECT_EQ(window.lastCheckDate(), app::Clock::TodayValue());
  EXPECT_TRUE(window.firstTick());
  EXPECT_FALSE(window.closing());
  EXPECT_TRUE(window.timerAlarme()->isActive());
  EXPECT_EQ(window.timerAlarme()->interval(), 30000);
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_EQ(window.timerHorloge()->interval(), 1000);
  EXPECT_EQ(window.trayIcon()->toolTip(), app::kProgramTitle);
  EXPECT_EQ(window.splitter()->sizes().value(0), 220);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "/opt/ombrel/OmbrelDesk");
  EXPECT_EQ(registry_->ReadDword(kKey, "Largeur panneau de gauche"), 220u) << "settings saved after autorun";
  EXPECT_TRUE(platform::InstanceChannel::Find("TFCalend"));
}

TEST_F(CalendTest, PresentAutorunValueIsNeverRewrittenAndNothingIsSaved) {
  platform::Autostart(autostartFolder_).Write("OmbrelDesk", "/ailleurs/autre programme");
  const int writesBefore = registry_->writeCount();
  TFCalend window;
  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "/ailleurs/autre programme");
  EXPECT_EQ(registry_->writeCount(), writesBefore);
}

TEST_F(CalendTest, AutorunOptionOffRegistersNothing) {
  registry_->Write(kKey, "Lancer au demarrage", platform::RegistryValue::Dword(0));
  const int writesBefore = registry_->writeCount();
  TFCalend window;
  EXPECT_EQ(platform::Autostart(autostartFolder_).Read("OmbrelDesk"), "");
  EXPECT_EQ(registry_->writeCount(), writesBefore);
}

TEST_F(CalendTest, StoredPositionGivesTheNormalBoundsAndTheLeftPanelWidth) {
  for (auto [name, value] :
       std::initializer_list<std::pair<const char*, int>>{{"Position fenetre gauche", 10},
                                                          {"Position fenetre haut", 20},
                                                          {"Position fenetre droite", 910},
                                                          {"Position fenetre bas", 720},
                                                          {"Largeur panneau de gauche", 300}}) {
    registry_->Write(kKey, name, platform::RegistryValue::Dword(static_cast<uint32_t>(value)));
  }
  TFCalend window;
  EXPECT_EQ(window.normalBounds(), QRect(10, 20, 900, 700));
  EXPECT_EQ(window.splitter()->sizes().value(0), 300);
}

TEST_F(CalendTest, ErrorInACreationStepIsShownAndTheTimersStartAnyway) {
  test::MessageLog log;
  QFile plain(QString::fromStdString(dir_.file("plain")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  app::SetUserAutostart(std::make_unique<platform::Autostart>(dir_.file("plain/autostart")));
  TFCalend window;
  ASSERT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Lines()[0].startsWith("error\tImpossible d'écrire la valeur \"OmbrelDesk\""));
  EXPECT_TRUE(log.Lines()[0].contains("Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
  EXPECT_TRUE(window.timerAlarme()->isActive());
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(registry_->Read(kKey, "Bureau")) << "SaveSettings after the failed step is skipped";
}

TEST_F(CalendTest, ShowRequestBringsAWindowInTheTrayBack) {
  TFCalend window;
  window.show();
  window.Reduire();
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  EXPECT_FALSE(window.timerHorloge()->isActive());
  ASSERT_TRUE(platform::InstanceChannel::Post("TFCalend", app::kShowRequestMessage));
  ASSERT_TRUE(WaitFor([&] { return window.isVisible(); }));
  EXPECT_EQ(window.geometry(), window.normalBounds());
  EXPECT_TRUE(window.timerHorloge()->isActive());
  EXPECT_FALSE(window.isMinimized());
}

TEST_F(CalendTest, FirstClockTickReducesWhenTheWindowIsNotToBeShownAtStart) {
  registry_->Write(kKey, "Montrer au demarrage", platform::RegistryValue::Dword(0));
  TFCalend window;
  window.show();
  ASSERT_TRUE(WaitFor([&] { return window.isHidden(); }));
  EXPECT_FALSE(window.firstTick());
  window.Ouvrir();
  QTest::qWait(1200);
  EXPECT_TRUE(window.isVisible()) << "only the first tick reduces";
}

TEST_F(CalendTest, TrayMenuAndQuitQuestion) {
  test::MessageLog log;
  TFCalend window;
  window.show();
  QStringList texts;
  for (QAction* action : window.trayMenu()->actions())
    texts << (action->isSeparator() ? "-" : action->text());
  EXPECT_EQ(texts, (QStringList{"Ouvrir", "A propos de ...", "-", "Arrêter l'application"}));
  EXPECT_EQ(window.trayMenu()->defaultAction()->text(), "Ouvrir");
  EXPECT_TRUE(window.trayMenu()->defaultAction()->font().bold());

  QSignalSpy end(&window, &TFCalend::applicationEnd);
  window.trayMenu()->actions().at(3)->trigger();
  EXPECT_EQ(log.Lines(),
            (QStringList{"warning\tVous ne serez plus averti(e) en cas d'alerte.\\nSouhaitez-vous "
                         "quitter l'application ?"}));
  EXPECT_EQ(end.count(), 1) << "the default answer Yes closes the window";
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.timerAlarme()->isActive());
}

TEST_F(CalendTest, SessionEndStopsTheTimersAndWritesNoSettings) {
  TFCalend window;
  window.show();
  const int writes = registry_->writeCount();
  QSignalSpy end(&window, &TFCalend::applicationEnd);
  window.OnSessionEnd();
  EXPECT_TRUE(window.closing());
  EXPECT_FALSE(window.timerAlarme()->isActive());
  EXPECT_FALSE(window.timerHorloge()->isActive());
  EXPECT_EQ(end.count(), 1);
  window.Reduire();
  QTest::qWait(50);
  EXPECT_TRUE(window.isVisible()) << "the reduce handler does nothing while closing";
  EXPECT_EQ(registry_->writeCount(), writes);
}

}  // namespace
}  // namespace ombrel::mainwindow
