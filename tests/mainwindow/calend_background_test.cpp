// The main window's calls into the background and the wallpaper: start-up,
// "Ouvrir", the reduce handler by "Bureau" and the end of the agenda.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include "app/colour_value.h"
#include "app/process_state.h"
#include "mainwindow/calend.h"
#include "mainwindow/calend_fixture.h"
#include "mainwindow/day_panel.h"
#include "mainwindow/help_panel.h"
#include "mainwindow/left_panel.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/window_frame.h"
#include "platform/recording_desktop.h"

namespace ombrel::mainwindow {
namespace {

// The shared main window fixture with the desktop double and a folder for
// the pictures and the wallpaper bitmap (the data folder).
class CalendBackgroundTest : public CalendFixture {
 protected:
  // The desktop double is installed before any test builds a TFCalend, so the wallpaper calls go
  // to it and can be checked.
  void SetUp() override {
    CalendFixture::SetUp();
    auto desktop = std::make_unique<platform::RecordingDesktop>();
    desktop_ = desktop.get();
    app::SetUserDesktop(std::move(desktop));
    WriteNumber("Lancer au demarrage", 0);
  }
  // The desktop is removed before the base fixture tears down the rest.
  void TearDown() override {
    app::SetUserDesktop(nullptr);
    CalendFixture::TearDown();
  }

  // Settings are read when TFCalend is built, so tests write them before constructing the window.
  void WriteText(const char* name, const QString& text) {
    registry_->Write(kSettingsKey, name, platform::RegistryValue::String(text.toStdString()));
  }
  // BMP keeps colours exact, so pixel checks can use equality.
  QString Picture(const QString& name, QSize size, QColor colour) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    EXPECT_TRUE(picture.save(folder_ + name, "BMP"));
    return folder_ + name;
  }
  // ASSERT inside a helper only leaves the helper, not the test.
  void Reduce(TFCalend& window) {
    window.Reduire();
    QCoreApplication::processEvents();  // runs the reduce handler that minimising queues
    ASSERT_TRUE(window.isHidden());
  }

  QString folder_ = QString::fromStdString(dir_.path().string()) + "/";
  QString bitmap_ = folder_ + "Ombrel Agenda.bmp";
  platform::RecordingDesktop* desktop_ = nullptr;
};

// At start, mode 2 takes a.bmp, the first file by name, even though b.bmp was written first.
// Ouvrir does not change the picture in mode 2. Mode 1 moves on to b.bmp at the next opening.
TEST_F(CalendBackgroundTest, StartUpRotatesOnceAndOuvrirFollowsTheSchedule) {
  Picture("b.bmp", {300, 200}, Qt::blue);
  Picture("a.bmp", {300, 200}, Qt::red);
  WriteText("Dossier images", folder_);
  WriteNumber("Mode changement image", 2);  // at every start of the program
  TFCalend window;
  EXPECT_EQ(app::CurrentSettings().image, folder_ + "a.bmp");
  EXPECT_EQ(window.grid()->backgroundPicture().pixelColor(5, 5), QColor(Qt::red));
  window.show();
  Reduce(window);
  window.Ouvrir();
  EXPECT_EQ(app::CurrentSettings().image, folder_ + "a.bmp");

  app::CurrentSettings().modeChangementImage = 1;  // at every opening
  Reduce(window);
  window.Ouvrir();
  EXPECT_EQ(app::CurrentSettings().image, folder_ + "b.bmp");
  EXPECT_EQ(window.grid()->backgroundPicture().pixelColor(5, 5), QColor(Qt::blue));
}

// With "Bureau" 1, the bitmap is the screen size with the day panel drawn in the bottom-right
// corner. The window's saved position (right 700 − left 10 = width 690, bottom 520 − top 20 =
// height 500) stays untouched.
TEST_F(CalendBackgroundTest, PartialWallpaperCopiesTheDayPanelToItsCornerAndLeavesThePositionAlone) {
  WriteText("Image", Picture("fond.bmp", {1600, 1200}, QColor(200, 100, 50)));
  WriteNumber("Bureau", 1);
  WriteNumber("Position fenetre gauche", 10);
  WriteNumber("Position fenetre haut", 20);
  WriteNumber("Position fenetre droite", 700);
  WriteNumber("Position fenetre bas", 520);
  TFCalend window;
  window.show();
  Reduce(window);

  const QImage bitmap(bitmap_, "BMP");
  const QSize screen = window.screen()->geometry().size();
  ASSERT_EQ(bitmap.size(), screen);
  // The day panel ends 20 pixels from the right and 60 from the bottom of
  // the screen, with its own width; the picture is all around it.
  const QColor picture(200, 100, 50);
  const int right = screen.width() - 20, bottom = screen.height() - 60;
  const int left = right - window.dayPanel()->width();
  // The scan climbs the panel's right column until the picture's colour appears, which marks the
  // panel's top edge.
  int top = bottom - 1;
  while (top > 0 && bitmap.pixelColor(right - 1, top - 1) != picture) --top;
  EXPECT_GT(bottom - top, screen.height() / 2) << "the panel of a window over the whole screen";
  for (const QPoint inside : {QPoint(left, top), QPoint(right - 1, bottom - 1), QPoint(left, bottom - 1)}) {
    EXPECT_NE(bitmap.pixelColor(inside), picture) << inside.x() << "," << inside.y();
  }
  for (const QPoint outside : {QPoint(left - 1, top), QPoint(right, bottom - 1), QPoint(left, bottom)}) {
    EXPECT_EQ(bitmap.pixelColor(outside), picture) << outside.x() << "," << outside.y();
  }
  // Its date header at the top, in "Liste couleur B"; the task list's
  // background at the bottom.
  EXPECT_EQ(bitmap.pixelColor(left + 3, top + 3), app::ToQColor(app::CurrentSettings().listeCouleurB));
  EXPECT_EQ(bitmap.pixelColor(right - 3, bottom - 3), app::ToQColor(app::CurrentSettings().listeCouleurFond));
  // The only desktop call is setting the agenda's bitmap.
  EXPECT_EQ(desktop_->calls(), std::vector<std::string>{"set " + bitmap_.toStdString()});

  EXPECT_EQ(window.dayPanel()->addBar()->height(), 32);
  EXPECT_EQ(window.normalBounds(), QRect(10, 20, 690, 500));
  EXPECT_EQ(app::CurrentSettings().positionFenetreDroite, 700);
  EXPECT_EQ(ReadNumber("Position fenetre droite"), 700);
}

// With "Bureau" 2, the whole window is drawn. The frame strips are painted in the background
// colour, stored as 0x00BBGGRR, and the help panel is left out. Afterwards, the widgets, palettes
// and bounds are as before.
TEST_F(CalendBackgroundTest, CompleteWallpaperLeavesTheWindowAsItWas) {
  WriteNumber("Bureau", 2);
  WriteNumber("Couleur arrière-plan", 0x00336699);  // #996633
  TFCalend window;
  window.show();
  window.helpPanel()->show();
  const QRect bounds = window.normalBounds();
  const QColor strips = window.frame()->pieces().front()->palette().color(QPalette::Window);
  Reduce(window);
  const QImage bitmap(bitmap_, "BMP");
  EXPECT_EQ(bitmap.size(), window.screen()->geometry().size());
  // The frame strips in the background colour, the help panel left out.
  EXPECT_EQ(bitmap.pixelColor(0, 0), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(bitmap.pixelColor(bitmap.width() - 1, bitmap.height() / 2), QColor(0x99, 0x66, 0x33));
  EXPECT_TRUE(window.helpPanel()->isHidden());
  for (const TFramePiece* piece : window.frame()->pieces()) {
    EXPECT_EQ(piece->palette().color(QPalette::Window), strips);
  }
  EXPECT_FALSE(window.panGauche()->isHidden());
  EXPECT_TRUE(window.grid()->publisherLabel()->isHidden());
  EXPECT_FALSE(window.grid()->reduceButton()->isHidden());
  EXPECT_FALSE(window.grid()->agrandirButton()->isHidden());
  EXPECT_EQ(window.normalBounds(), bounds);
  window.Ouvrir();
  EXPECT_EQ(window.geometry(), bounds);
}

// Closing the window and ending the session each give the user's wallpaper back after the set: 2
// calls, then 4. A third window sets again and restores at the next reduce once "Bureau" is 0,
// which makes 6 calls.
TEST_F(CalendBackgroundTest, TheEndOfTheAgendaGivesTheUsersWallpaperBack) {
  WriteNumber("Bureau", 1);
  WriteText("Image", Picture("fond.bmp", {100, 100}, Qt::gray));
  {
    TFCalend window;
    window.show();
    Reduce(window);
    window.Ouvrir();
    window.close();
  }
  EXPECT_EQ(desktop_->calls(), (std::vector<std::string>{"set " + bitmap_.toStdString(),
                                                         "restore main=/home/user/mine.jpg"}));
  {
    TFCalend window;
    window.show();
    Reduce(window);
    window.OnSessionEnd();
  }
  EXPECT_EQ(desktop_->calls().back(), "restore main=/home/user/mine.jpg");
  EXPECT_EQ(desktop_->calls().size(), 4u);

  // "Bureau" 0 gives it back at the reduce.
  TFCalend window;
  window.show();
  Reduce(window);
  app::CurrentSettings().bureau = 0;
  window.Ouvrir();
  Reduce(window);
  EXPECT_EQ(desktop_->calls().size(), 6u);
  EXPECT_EQ(desktop_->calls().back(), "restore main=/home/user/mine.jpg");
}

}  // namespace
}  // namespace ombrel::mainwindow
