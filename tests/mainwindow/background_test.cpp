/*
 * Tests CoverSize's scaling rule, LoadPicture's choice of decoder, and Background::Apply, which
 * reads the picture named by the process-wide settings' image, scales it over the main window and
 * hands the visible part to the planning grid. The fixture builds the window, the grid and a
 * UserWallpaper over an in-memory registry and a recording desktop. SetUp resets the shared
 * settings to defaults in a temporary folder before each test. Each test sets settings().image,
 * calls Apply and checks grid_.backgroundPicture().
 */
#include "mainwindow/background.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFile>
#include <QWidget>

#include "agenda/memory_agenda.h"
#include "app/process_state.h"
#include "mainwindow/background_picture.h"
#include "mainwindow/planning_grid.h"
#include "mainwindow/user_wallpaper.h"
#include "platform/memory_registry.h"
#include "platform/recording_desktop.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

// JPEG is lossy, so saved copies of this picture come back only near the colour; that is why the
// checks below use Near rather than equality.
QImage Solid(QSize size, QColor colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

// A picture at least as wide as tall takes the larger of the two ratios, so it covers the window:
// 1000/1600 = 0.625 against 800/900 ≈ 0.889 gives 1422 × 800, the width cut down from 1422.2. A
// portrait picture takes the window's height even when that leaves room: 600 × 900 becomes 533 ×
// 800. Streaming the picture width labels the failing case.
TEST(CoverSizeTest, LandscapeCoversTheWidthAndEverythingElseTheHeight) {
  struct Case {
    QSize area, picture, expected;
  };
  const Case cases[] = {
      {{1000, 800}, {1600, 900}, {1422, 800}},   // wider than the window: cropped at the right
      {{1000, 800}, {600, 900}, {533, 800}},     // portrait: the height, room on the right
      {{1920, 1080}, {4000, 3000}, {1920, 1440}},  // narrower than the window: cropped at the bottom
      {{1000, 800}, {500, 500}, {1000, 1000}},   // square counts as landscape
      {{1000, 800}, {1250, 1000}, {1000, 800}},  // same proportions
      {{400, 900}, {1000, 10}, {90000, 900}},    // a thin band on a tall window
  };
  for (const Case& c : cases) EXPECT_EQ(CoverSize(c.area, c.picture), c.expected) << c.picture.width();
}

// The extension, in any letter case and with ".jfif" counted as JPEG, picks the decoder. Content
// that does not match its extension fails like garbage does.
TEST(LoadPictureTest, TheExtensionChoosesTheDecoder) {
  test::TempDir dir;
  const auto path = [&dir](const char* name) { return QString::fromStdString(dir.file(name)); };
  const QImage picture = Solid({30, 20}, Qt::blue);
  ASSERT_TRUE(picture.save(path("bitmap.BMP"), "BMP"));
  ASSERT_TRUE(picture.save(path("photo.jpg"), "JPEG"));
  ASSERT_TRUE(picture.save(path("photo.jfif"), "JPEG"));
  ASSERT_TRUE(picture.save(path("png.jpg"), "PNG"));
  ASSERT_TRUE(picture.save(path("jpeg.bmp"), "JPEG"));
  QFile garbage(path("garbage.jpeg"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not a picture");
  garbage.close();

  for (const char* name : {"bitmap.BMP", "photo.jpg", "photo.jfif"}) {
    const std::optional<QImage> loaded = LoadPicture(path(name));
    ASSERT_TRUE(loaded.has_value()) << name;
    EXPECT_EQ(loaded->size(), QSize(30, 20)) << name;
  }
  for (const char* name : {"png.jpg", "jpeg.bmp", "garbage.jpeg"}) EXPECT_FALSE(LoadPicture(path(name))) << name;
  // A missing file is not a failure: it gives a value holding a null image, which differs from the
  // empty optional of an unreadable file.
  const std::optional<QImage> missing = LoadPicture(path("absent.jpg"));
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->isNull());
}

// Members are built in declaration order. folder_ needs dir_, userWallpaper_ needs desktop_ and
// registry_, grid_ needs the agenda, the date, the calendar and the window, and background_ comes
// last because it uses the window, the grid and the wallpaper. Reordering the fields would hand
// out members that are not yet built.
class BackgroundTest : public ::testing::Test {
 protected:
  // The window's 1000 × 800 matches CoverSize's first case. The grid is narrower than the window,
  // so what it receives is measured against the window, not against the grid.
  void SetUp() override {
    app::CurrentSettings() = app::DefaultSettings(folder_);
    window_.resize(1000, 800);
    grid_.resize(700, 800);
  }
  QString Picture(const char* name, QSize size, QColor colour = Qt::darkGreen) {
    const QString path = folder_ + name;
    EXPECT_TRUE(Solid(size, colour).save(path, "JPEG"));
    return path;
  }
  app::Settings& settings() { return app::CurrentSettings(); }

  test::TempDir dir_;
  QString folder_ = QString::fromStdString(dir_.path().string()) + "/";
  platform::RecordingDesktop desktop_;
  platform::MemoryRegistry registry_;
  UserWallpaper userWallpaper_{desktop_, registry_, folder_ + "Ombrel Agenda.bmp"};
  agenda::MemoryAgenda agenda_;
  app::DateValue selected_ = 0;
  QCalendarWidget calendar_;
  QWidget window_;
  TPlanningGrid grid_{agenda_, selected_, calendar_, &window_};
  Background background_{window_, grid_, userWallpaper_};
};

// A tolerance of 8 levels per channel absorbs JPEG's rounding of a flat colour.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 && std::abs(a.blue() - b.blue()) <= 8;
}

// The grid receives the part of the scaled picture that the window shows:
// 1422 × 800 cut to the window's 1000 × 800; 533 × 800 whole.
TEST_F(BackgroundTest, ScalesTheImageOverTheWindowAndKeepsItWhenTheNextOneFails) {
  settings().image = Picture("paysage.jpg", {1600, 900});
  background_.Apply();
  EXPECT_EQ(grid_.backgroundPicture().size(), QSize(1000, 800));
  // The bottom-right pixel still has the picture's colour, so the crop reaches the window's last
  // row and column.
  EXPECT_TRUE(Near(grid_.backgroundPicture().pixelColor(999, 799), Qt::darkGreen));

  settings().image = Picture("portrait.jpg", {600, 900});
  background_.Apply();
  EXPECT_EQ(grid_.backgroundPicture().size(), QSize(533, 800));

  // A missing file and a JPEG saved under ".bmp" both fail to load, and the previous 533 × 800
  // picture stays.
  for (const QString& bad : {folder_ + "absente.jpg", Picture("illisible.bmp", {10, 10})}) {
    settings().image = bad;
    background_.Apply();
    EXPECT_EQ(grid_.backgroundPicture().size(), QSize(533, 800)) << bad.toStdString();
  }
  // An empty image setting clears the grid's picture.
  settings().image.clear();
  background_.Apply();
  EXPECT_TRUE(grid_.backgroundPicture().isNull());
}

// Saving a new file under the same path must make Apply decode again rather than reuse the old
// picture. The 100 × 90 picture scales by the larger of 1000/100 = 10 and 800/90 ≈ 8.9, giving
// 1000 × 900 cut to 1000 × 800.
TEST_F(BackgroundTest, ADifferentFileUnderTheSameNameIsReadAgain) {
  settings().image = Picture("image.jpg", {100, 200}, Qt::red);
  background_.Apply();
  ASSERT_TRUE(Near(grid_.backgroundPicture().pixelColor(10, 10), Qt::red));
  settings().image = Picture("image.jpg", {100, 90}, Qt::blue);
  background_.Apply();
  EXPECT_EQ(grid_.backgroundPicture().size(), QSize(1000, 800));
  EXPECT_TRUE(Near(grid_.backgroundPicture().pixelColor(10, 10), Qt::blue));
}

TEST_F(BackgroundTest, DesktopModeTakesTheUsersOwnWallpaper) {
  // With this mode, Apply takes the picture that the desktop shows and stores it in
  // settings().image.
  settings().modeChangementImage = -1;
  settings().image = Picture("ancienne.jpg", {100, 100});
  const QString mine = Picture("mon fond.jpg", {300, 600}, Qt::yellow);
  desktop_.RestoreWallpaper({{"main", mine.toStdString()}});
  background_.Apply();
  EXPECT_EQ(settings().image, mine);
  // The 300 × 600 portrait takes the window's height of 800, which gives a width of 400.
  EXPECT_EQ(grid_.backgroundPicture().size(), QSize(400, 800));

  // The agenda's own bitmap on the desktop is never taken for the user's picture.
  userWallpaper_.Install();
  background_.Apply();
  EXPECT_EQ(settings().image, mine);

  // A desktop that shows nothing leaves "Image" as it is.
  platform::RecordingDesktop empty{platform::WallpaperPlaces{}};
  // It shares the agenda's bitmap path, so only the empty desktop differs from the fixture's
  // wallpaper.
  UserWallpaper none(empty, registry_, userWallpaper_.bitmapPath());
  Background background(window_, grid_, none);
  background.Apply();
  EXPECT_EQ(settings().image, mine);
}

}  // namespace
}  // namespace ombrel::mainwindow
