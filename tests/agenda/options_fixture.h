#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <memory>
#include <optional>

#include "agenda/colour_swatch.h"
#include "agenda/dlg_options.h"
#include "agenda/options_section.h"
#include "agenda/picker_dialogs.h"
#include "agenda/preferences_host.h"
#include "app/process_state.h"
#include "app/program_identity.h"
#include "app/settings.h"
#include "platform/autostart.h"
#include "platform/file_registry.h"
#include "platform/recording_sound.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"
#include "support/temp_dir.h"

namespace ombrel::agenda::test {

// Stands for the main window: records what the dialog asks of it, in order
// ("refresh", "legends", "background", "scan", "next").
class RecordingHost : public PreferencesHost {
 public:
  void LayOutAndRefresh() override {
    calls << QStringLiteral("refresh");
    previewed = app::CurrentSettings();
  }
  void RefillLegendLabels() override { calls << QStringLiteral("legends"); }
  void ApplyBackground() override { calls << QStringLiteral("background"); }
  bool ScanImageFolder() override {
    calls << QStringLiteral("scan");
    return folderHasImages;
  }
  void TakeNextImage() override {
    calls << QStringLiteral("next");
    if (!nextImages.empty()) {
      app::CurrentSettings().image = nextImages.front();
      nextImages.pop_front();
    }
  }
  QString UserWallpaper() const override { return wallpaper; }

  QStringList calls;
  app::Settings previewed;  // the settings in memory at the last refresh
  bool folderHasImages = true;
  std::deque<QString> nextImages;
  QString wallpaper;
};

// Answers the colour, file and folder dialogs in place of the user, and
// records each request as "colour #rrggbb", "file <filter> in <folder>" or
// "folder in <folder>". An answer left unset is a cancel.
class ScriptedPickers : public PickerDialogs {
 public:
  std::optional<QColor> ChooseColour(const QColor& initial, QWidget*) override {
    requests << QStringLiteral("colour ") + initial.name();
    return Next(colours);
  }
  std::optional<QString> ChooseFile(const QString& filter, const QString& folder, QWidget*) override {
    requests << QStringLiteral("file %1 in %2").arg(filter, folder);
    return Next(files);
  }
  std::optional<QString> ChooseFolder(const QString& folder, QWidget*) override {
    requests << QStringLiteral("folder in ") + folder;
    return Next(folders);
  }

  std::deque<std::optional<QColor>> colours;
  std::deque<std::optional<QString>> files;
  std::deque<std::optional<QString>> folders;
  QStringList requests;

 private:
  template <class T>
  static std::optional<T> Next(std::deque<std::optional<T>>& answers) {
    if (answers.empty()) return std::nullopt;
    std::optional<T> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// The settings of the run over a data folder, the registry file, the
// autostart folder, the program path and the sound player of a test.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataFolder = QString::fromStdString(dir.file("donnees")) + u'/';
    std::filesystem::create_directories(dir.file("donnees"));
    app::SetDataFolder(dataFolder);
    app::CurrentSettings() = app::DefaultSettings(dataFolder);
    registryPath = dir.file("registry.reg");
    app::SetUserRegistry(std::make_unique<platform::FileRegistry>(registryPath));
    autostartFolder = dir.file("autostart");
    app::SetUserAutostart(std::make_unique<platform::Autostart>(autostartFolder));
    app::SetProgramPath(QStringLiteral("/opt/ombrel/OmbrelDesk"));
    auto recording = std::make_unique<platform::RecordingSound>();
    sound = recording.get();
    app::SetAlarmSound(std::move(recording));
  }
  void TearDown() override {
    app::SetUserRegistry(nullptr);
    app::SetUserAutostart(nullptr);
    app::SetAlarmSound(nullptr);
    app::SetProgramPath({});
  }

  // A dialog on the settings of the run, shown.
  std::unique_ptr<TFDlgOptions> Open() {
    auto dialog = std::make_unique<TFDlgOptions>(host, pickers);
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }
  // The settings as the registry file holds them.
  app::Settings Saved() const {
    app::Settings saved;
    app::LoadSettings(saved, platform::FileRegistry(registryPath), dataFolder);
    return saved;
  }
  bool SettingsKeySaved() const { return platform::FileRegistry(registryPath).KeyExists(app::kSettingsKey); }
  // Opens section by a click on its toggle button, as a user does.
  static void OpenSection(TOptionsSection* section) {
    if (!section->isOpen()) QTest::mouseClick(section->toggleButton(), Qt::LeftButton);
    QApplication::processEvents();
  }
  // Picks text in a list with the keyboard, as a user does.
  static void PickInList(QComboBox* list, const QString& text) {
    QTest::keyClick(list, Qt::Key_Home);
    while (list->currentText() != text && list->currentIndex() < list->count() - 1)
      QTest::keyClick(list, Qt::Key_Down);
  }
  template <class Widget>
  static Widget* Find(const TFDlgOptions& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // A click where the user clicks: on the box of a check box or a radio
  // button, in the middle of anything else.
  static void Click(QWidget* widget) {
    const bool box =
        qobject_cast<QCheckBox*>(widget) != nullptr || qobject_cast<QRadioButton*>(widget) != nullptr;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      box ? QPoint(8, widget->height() / 2) : widget->rect().center());
  }

  ombrel::test::TempDir dir;
  ombrel::test::MessageLog messages;
  QString dataFolder;
  std::string registryPath;
  std::string autostartFolder;
  platform::RecordingSound* sound = nullptr;
  RecordingHost host;
  ScriptedPickers pickers;
};

}  // namespace ombrel::agenda::test
