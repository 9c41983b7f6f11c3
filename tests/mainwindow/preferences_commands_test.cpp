// The command "Préférences..." on the real main window: the dialog's
// previews and choices reach the window's grid, background and legend
// panel, and the window shows the settings afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "agenda/dlg_options.h"
#include "agenda/options_background.h"
#include "agenda/options_general.h"
#include "agenda/options_legends.h"
#include "agenda/options_section.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/command_menus.h"
#include "mainwindow/legend_panel.h"
#include "mainwindow/planning_grid.h"
#include "platform/recording_desktop.h"
#include "support/message_log.h"
#include "support/qt_print_to.h"

namespace ombrel::mainwindow {
namespace {

// Each test gets a recording desktop whose only place, "main", holds a green picture, and an Image
// setting naming a red picture. The colour seen on the grid then tells which source was loaded.
class PreferencesCommandsTest : public CalendFixture {
 protected:
  void SetUp() override {
    CalendFixture::SetUp();
    auto desktop = std::make_unique<platform::RecordingDesktop>(
        platform::WallpaperPlaces{{"main", Picture("mien.bmp", Qt::green).toStdString()}});
    app::SetUserDesktop(std::move(desktop));
    WriteNumber("Lancer au demarrage", 0);
    registry_->Write(kSettingsKey, "Image",
                     platform::RegistryValue::String(Picture("rouge.bmp", Qt::red).toStdString()));
  }
  void TearDown() override {
    // The desktop installed in SetUp is removed, so later tests do not see it.
    app::SetUserDesktop(nullptr);
    CalendFixture::TearDown();
  }

  // Writes a single-colour 300 × 200 BMP into folder, or into folder_ when none is given, and
  // returns its path. A failed save is recorded, but the path is still returned.
  QString Picture(const QString& name, QColor colour, const QString& folder = {}) {
    const QString path = (folder.isEmpty() ? folder_ : folder + u'/') + name;
    QImage picture(QSize(300, 200), QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(path, "BMP"));
    return path;
  }
  // Chooses "Préférences..." in the Options menu; answer plays the user in
  // the dialog, which Escape then closes.
  void RunPreferences(TFCalend& window, const std::function<void(agenda::TFDlgOptions&)>& answer) {
    bool answered = false;
    // A zero-delay timer runs only once an event loop runs, which the modal dialog's own loop
    // starts. So the answer runs while the dialog is open. If no dialog of that type is active,
    // answered stays false.
    QTimer::singleShot(0, &window, [&] {
      auto* dialog = qobject_cast<agenda::TFDlgOptions*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      answered = true;
      answer(*dialog);
      // The checks after this call show that choices made before Escape are still applied and
      // stored.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // trigger returns only after the dialog has closed.
    FindCommandAction(window.optionsMenu(), Command::kPreferences)->trigger();
    EXPECT_TRUE(answered) << "the dialog did not open";
  }
  template <class Widget>
  static Widget* Find(const agenda::TFDlgOptions& dialog, const char* name) {
    // The widget is looked up by its object name, and a missing one is recorded as a failure.
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Opens section by its toggle button, then clicks the box of a radio
  // button or check box in it.
  static void ClickIn(agenda::TOptionsSection* section, QAbstractButton* button) {
    // Sections start closed and must be opened before their buttons can be clicked. The click at x
    // 8 aims at the indicator box rather than the label.
    if (!section->isOpen()) QTest::mouseClick(section->toggleButton(), Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
  }
  // The colour of the grid's background picture, "none" without one.
  static QString PictureColour(const TFCalend& window) {
    const QImage& picture = window.grid()->backgroundPicture();
    // The colour is sampled at (5, 5) of the single-colour picture, and name() gives it as
    // "#rrggbb".
    return picture.isNull() ? QStringLiteral("none") : picture.pixelColor(5, 5).name();
  }

  QString folder_ = QString::fromStdString(dir_.path().string()) + "/";
};

// Unchecking ckPlngSemLU hides Monday's column, and the typed legend text reaches the legend
// panel's label 3. Both choices are also written to the registry.
TEST_F(PreferencesCommandsTest, TheWindowShowsTheNewSettingsAfterTheDialog) {
  TFCalend window;
  window.show();
  RunPreferences(window, [](agenda::TFDlgOptions& dialog) {
    ClickIn(dialog.general(), Find<QCheckBox>(dialog, "ckPlngSemLU"));
    QTest::mouseClick(dialog.legends()->toggleButton(), Qt::LeftButton);
    QTest::keyClicks(Find<QLineEdit>(dialog, "edLegendeLib3"), "Travail");
  });
  EXPECT_EQ(window.grid()->ColumnWidth(0), 0) << "Monday's column is hidden";
  EXPECT_EQ(window.legendPanel()->label(3)->text(), "Travail");
  EXPECT_EQ(ReadNumber("Afficher jour Lundi"), 0);
  EXPECT_EQ(registry_->ReadText(kSettingsKey, "Legende 3"), "Travail");
  EXPECT_EQ(ReadNumber("Preference"), 380);
}

// Whether the background is loaded again is the command's own rule (see
// the dialog's tests): the window's activation handler may load it anyway.
TEST_F(PreferencesCommandsTest, TheGridIsLaidOutAgainEvenWhenNothingChanged) {
  TFCalend window;
  window.show();
  // The change is made in memory only. The command's fresh layout is what hides Sunday's column.
  app::CurrentSettings().afficherJour[6] = false;  // in memory only: the grid still shows Sunday
  ASSERT_GT(window.grid()->ColumnWidth(6), 0);
  RunPreferences(window, [](agenda::TFDlgOptions&) {});
  EXPECT_EQ(window.grid()->ColumnWidth(6), 0);
}

// The folder exists but holds no image. One warning is logged, its text containing a literal
// backslash-n. The Image setting, the registry value and the red picture all stay.
TEST_F(PreferencesCommandsTest, AFolderWithoutImagesIsToldOnceAndKeepsImage) {
  test::MessageLog log;
  const QString empty = folder_ + "vide";
  ASSERT_TRUE(QDir().mkpath(empty));
  registry_->Write(kSettingsKey, "Dossier images", platform::RegistryValue::String(empty.toStdString()));
  TFCalend window;
  window.show();
  RunPreferences(window, [](agenda::TFDlgOptions& dialog) {
    ClickIn(dialog.background(), Find<QRadioButton>(dialog, "rbImageDossier"));
  });
  EXPECT_EQ(log.Lines(),
            QStringList{"warning\tLe dossier : " + empty + "\\nne contient aucune image utilisable"});
  EXPECT_EQ(app::CurrentSettings().image, folder_ + "rouge.bmp");
  EXPECT_EQ(registry_->ReadText(kSettingsKey, "Image"), (folder_ + "rouge.bmp").toStdString());
  EXPECT_EQ(PictureColour(window), "#ff0000");
}

// A.bmp is shown first. The arrow shows b.bmp, which then becomes the stored Image. After
// rbImageChgWeek, the mode is stored as 3 and the image number list as empty.
TEST_F(PreferencesCommandsTest, AFolderShowsItsFirstImageAtOnceAndTheArrowTheNext) {
  const QString photos = folder_ + "photos";
  ASSERT_TRUE(QDir().mkpath(photos));
  Picture("b.bmp", Qt::blue, photos);
  Picture("A.bmp", Qt::yellow, photos);
  registry_->Write(kSettingsKey, "Dossier images", platform::RegistryValue::String(photos.toStdString()));
  TFCalend window;
  window.show();
  QString first, second;
  RunPreferences(window, [&](agenda::TFDlgOptions& dialog) {
    ClickIn(dialog.background(), Find<QRadioButton>(dialog, "rbImageDossier"));
    first = PictureColour(window);
    QTest::mouseClick(Find<QToolButton>(dialog, "btnImageSuivante"), Qt::LeftButton);
    second = PictureColour(window);
    ClickIn(dialog.background(), Find<QRadioButton>(dialog, "rbImageChgWeek"));
  });
  EXPECT_EQ(first, "#ffff00") << "A.bmp comes first";
  EXPECT_EQ(second, "#0000ff");
  EXPECT_EQ(registry_->ReadText(kSettingsKey, "Image"), (photos + "/b.bmp").toStdString());
  EXPECT_EQ(ReadNumber("Mode changement image"), 3);
  EXPECT_EQ(registry_->ReadText(kSettingsKey, "Liste numeros images"), "");
}

// The desktop source loads the recording desktop's green wallpaper, makes it the Image setting,
// and stores the mode as −1.
TEST_F(PreferencesCommandsTest, TheDesktopSourceShowsTheUserWallpaper) {
  TFCalend window;
  window.show();
  QString shown;
  RunPreferences(window, [&](agenda::TFDlgOptions& dialog) {
    ClickIn(dialog.background(), Find<QRadioButton>(dialog, "rbImageBureau"));
    shown = PictureColour(window);
  });
  EXPECT_EQ(shown, "#00ff00");
  EXPECT_EQ(app::CurrentSettings().image, folder_ + "mien.bmp");
  EXPECT_EQ(ReadNumber("Mode changement image"), -1);
}

}  // namespace
}  // namespace ombrel::mainwindow
