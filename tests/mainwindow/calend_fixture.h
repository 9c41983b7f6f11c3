#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "app/clock.h"
#include "app/process_state.h"
#include "platform/autostart.h"
#include "platform/memory_registry.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {

inline const std::string kSettingsKey = "Software\\Tivane\\Calendrier";

// Polls condition while the event loop runs, up to timeoutMs.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
  for (int waited = 0; !condition(); waited += 10) {
    if (waited >= timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

// The process-wide state a main window needs, in memory and in a temporary
// folder: an empty settings key, the autostart folder, the program path and
// the data folder. Every test runs on Thursday 25 January 2024 at 09:59:30,
// or the time it sets in now_.
class CalendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    app::Clock::SetSource([this] { return now_; });
    auto registry = std::make_unique<platform::MemoryRegistry>();
    registry_ = registry.get();
    app::SetUserRegistry(std::move(registry));
    app::SetUserAutostart(std::make_unique<platform::Autostart>(autostartFolder_));
    app::SetProgramPath("/opt/ombrel/OmbrelDesk");
    app::SetDataFolder(QString::fromStdString(dir_.path().string()) + "/");
    registry_->Write(kSettingsKey, "", platform::RegistryValue::String(""));
  }
  void TearDown() override { app::Clock::SetSource({}); }

  void WriteNumber(const char* name, int value) {
    registry_->Write(kSettingsKey, name, platform::RegistryValue::Dword(static_cast<uint32_t>(value)));
  }
  int ReadNumber(const char* name) const {
    return static_cast<int>(registry_->ReadDword(kSettingsKey, name).value_or(0xDEAD));
  }

  test::TempDir dir_;
  std::string autostartFolder_ = dir_.file("autostart");
  platform::MemoryRegistry* registry_ = nullptr;
  QDateTime now_{QDate(2024, 1, 25), QTime(9, 59, 30)};
};

}  // namespace ombrel::mainwindow
