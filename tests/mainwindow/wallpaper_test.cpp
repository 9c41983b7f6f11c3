/*
 * Checks that Wallpaper builds a screen-sized 24-bit BMP and sets it as the desktop wallpaper
 * through UserWallpaper. The partial wallpaper is the background picture on the background colour,
 * with the day panel grabbed from the window and placed at the bottom right. The complete
 * wallpaper is the whole client area grabbed in the full-screen layout with the wallpaper look.
 * FakeWindow records each layout switch and grab, with the state at grab time, so the tests can
 * check the order of steps and that the window is put back, also when an AgendaError is thrown.
 * Refresh follows the bureau setting and logs errors instead of throwing.
 */
#include "mainwindow/wallpaper.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "app/agenda_error.h"
#include "app/process_state.h"
#include "mainwindow/user_wallpaper.h"
#include "mainwindow/wallpaper_window.h"
#include "platform/memory_registry.h"
#include "platform/recording_desktop.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

constexpr QSize kScreen(800, 600);
// Given in client-area coordinates, as GrabClientArea paints it.
const QRect kDayPanel(10, 300, 200, 150);  // in the client area
const QColor kPanelColour(10, 200, 30);
const QColor kGridColour(90, 90, 250);

// The main window as a double: its state is plain fields, and its client
// area a picture of the grid colour with the day panel's rectangle in its
// own colour.
class FakeWindow : public WallpaperWindow {
 public:
  // Fields stand in for the window's state, so a test can set them beforehand and read them
  // afterwards.
  QRect bounds{100, 100, 500, 400};
  bool normal = true;
  bool tasks = false;
  int addBarHeight = 32;
  bool wallpaperLook = false;
  bool floatingPanelsShown = true;
  bool coversScreen = false;
  std::vector<std::string> calls;

  QRect normalBounds() const override { return bounds; }
  void setNormalBounds(const QRect& b) override { bounds = b; }
  void CoverScreen() override {
    coversScreen = true;
    calls.push_back("cover");
  }
  void HideFloatingPanels() override { floatingPanelsShown = false; }
  bool normalLayout() const override { return normal; }
  void setNormalLayout(bool n) override {
    normal = n;
    calls.push_back(n ? "normal layout" : "full-screen layout");
  }
  bool DayHasTasks() const override { return tasks; }
  void setAddTaskBarHeight(int height) override { addBarHeight = height; }
  void setWallpaperLook(bool on) override { wallpaperLook = on; }
  // Logs the add-task bar height, the look and the layout at the moment of the grab. The day panel
  // is painted only in the normal layout.
  QImage GrabClientArea() override {
    calls.push_back("grab with bar " + std::to_string(addBarHeight) + (wallpaperLook ? " look" : "") +
                    (normal ? " normal" : " full"));
    QImage client(kScreen, QImage::Format_RGB32);
    client.fill(kGridColour);
    if (normal) QPainter(&client).fillRect(kDayPanel, kPanelColour);
    return client;
  }
  QRect DayPanelRect() const override { return kDayPanel; }
  QSize ScreenSize() const override { return kScreen; }
};

class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // There is no picture by default, so only the background colour #202020 shows where no panel
    // is drawn.
    app::CurrentSettings() = app::DefaultSettings(folder_);
    settings().couleurArrierePlan = 0x00202020;  // #202020
    settings().image.clear();
  }
  app::Settings& settings() { return app::CurrentSettings(); }
  QString Picture(const char* name, const QImage& picture) {
    const QString path = folder_ + name;
    EXPECT_TRUE(picture.save(path, "BMP"));
    return path;
  }
  QImage Bitmap() const { return QImage(bitmap_, "BMP"); }

  test::TempDir dir_;
  QString folder_ = QString::fromStdString(dir_.path().string()) + "/";
  QString bitmap_ = folder_ + "Ombrel Agenda.bmp";
  FakeWindow window_;
  platform::RecordingDesktop desktop_;
  platform::MemoryRegistry registry_;
  // Declared before wallpaper_, which is built on it by reference.
  UserWallpaper userWallpaper_{desktop_, registry_, bitmap_};
  Wallpaper wallpaper_{window_, userWallpaper_};
};

// A 24-bit Windows bitmap: "BM", then at offset 28 the bits per pixel.
TEST_F(WallpaperTest, PartialWallpaperIsA24BitBitmapWithTheDayPanelInTheCorner) {
  QImage portrait(300, 600, QImage::Format_RGB32);
  portrait.fill(Qt::red);
  settings().image = Picture("portrait.bmp", portrait);
  window_.normal = false;  // the full-screen layout switches to the normal one to show the day

  wallpaper_.MakePartialWallpaper();

  QFile file(bitmap_);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(30);
  EXPECT_EQ(header.left(2), "BM");
  // Bytes 28 and 29 hold the bits per pixel, little-endian.
  EXPECT_EQ(static_cast<uint8_t>(header[28]) | static_cast<uint8_t>(header[29]) << 8, 24);
  const QImage bitmap = Bitmap();
  ASSERT_EQ(bitmap.size(), kScreen);
  // The portrait picture scaled to 300 × 600 sits in the middle (x 250 .. 549).
  EXPECT_EQ(bitmap.pixelColor(100, 100), QColor(0x20, 0x20, 0x20));
  EXPECT_EQ(bitmap.pixelColor(250, 100), QColor(Qt::red));
  EXPECT_EQ(bitmap.pixelColor(549, 100), QColor(Qt::red));
  EXPECT_EQ(bitmap.pixelColor(550, 100), QColor(0x20, 0x20, 0x20));
  // The day panel at (W - dw - 20, H - dh - 60) to (W - 20, H - 60).
  const QRect placed(800 - 200 - 20, 600 - 150 - 60, 200, 150);
  EXPECT_EQ(bitmap.pixelColor(placed.topLeft()), kPanelColour);
  EXPECT_EQ(bitmap.pixelColor(placed.bottomRight()), kPanelColour);
  EXPECT_NE(bitmap.pixelColor(placed.topLeft() - QPoint(1, 1)), kPanelColour);
  EXPECT_NE(bitmap.pixelColor(placed.bottomRight() + QPoint(1, 1)), kPanelColour);

  // The grab happens in the normal layout with the add-task bar at height 2. Afterwards, the bar
  // is back at 32 and the bounds are unchanged.
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"cover", "normal layout", "grab with bar 2 normal"}));
  EXPECT_FALSE(window_.floatingPanelsShown);
  EXPECT_EQ(window_.addBarHeight, 32);
  EXPECT_EQ(window_.bounds, QRect(100, 100, 500, 400));
  EXPECT_EQ(desktop_.calls(), std::vector<std::string>{"set " + bitmap_.toStdString()});
}

TEST_F(WallpaperTest, PartialWallpaperCropsALargerPictureEquallyOnBothSides) {
  // 1000 × 900 over 800 × 600 is scaled to 800 × 720: 60 rows cut at the
  // top and at the bottom. The picture is red above row 100 (row 80 once
  // scaled, row 20 on the screen) and blue from row 800 (640, 580).
  QImage bands(1000, 900, QImage::Format_RGB32);
  bands.fill(Qt::white);
  QPainter(&bands).fillRect(0, 0, 1000, 100, Qt::red);
  QPainter(&bands).fillRect(0, 800, 1000, 100, Qt::blue);
  settings().image = Picture("bands.bmp", bands);
  // The day has no task, so no panel is drawn.
  settings().montrerPartielSiVide = false;

  wallpaper_.MakePartialWallpaper();

  const QImage bitmap = Bitmap();
  EXPECT_EQ(bitmap.pixelColor(400, 15), QColor(Qt::red));
  EXPECT_EQ(bitmap.pixelColor(400, 25), QColor(Qt::white));
  EXPECT_EQ(bitmap.pixelColor(400, 575), QColor(Qt::white));
  EXPECT_EQ(bitmap.pixelColor(400, 585), QColor(Qt::blue));
}

// "Montrer partiel si vide" false on a day without task: the background
// picture alone, and the window's layout is left as it is.
TEST_F(WallpaperTest, ADayWithoutTaskCanLeaveTheDayPanelOff) {
  settings().montrerPartielSiVide = false;
  wallpaper_.MakePartialWallpaper();
  // Without tasks, only the screen is covered: there is no layout switch and no grab. The point
  // (600, 400) lies inside the panel's place, yet still shows the background colour.
  EXPECT_EQ(window_.calls, std::vector<std::string>{"cover"});
  const QImage bitmap = Bitmap();
  EXPECT_EQ(bitmap.pixelColor(600, 400), QColor(0x20, 0x20, 0x20));

  window_.calls.clear();
  window_.tasks = true;
  wallpaper_.MakePartialWallpaper();
  // With tasks, the panel is grabbed. No layout switch is needed because the window is already in
  // the normal layout.
  EXPECT_EQ(window_.calls, (std::vector<std::string>{"cover", "grab with bar 2 normal"}));
  EXPECT_EQ(Bitmap().pixelColor(600, 400), kPanelColour);
}

TEST_F(WallpaperTest, PartialWallpaperWithoutItsPictureStopsAndPutsTheWindowBack) {
  settings().image = folder_ + "absente.jpg";
  // Both a missing picture and one that cannot be read throw before anything is written. No bitmap
  // and no desktop call follow, and the bar height and bounds stay as they were.
  EXPECT_THROW(wallpaper_.MakePartialWallpaper(), app::AgendaError);
  settings().image = Picture("illisible.jpg", QImage(20, 20, QImage::Format_RGB32));  // a bitmap named .jpg
  EXPECT_THROW(wallpaper_.MakePartialWallpaper(), app::AgendaError);
  EXPECT_FALSE(QFile::exists(bitmap_));
  EXPECT_TRUE(desktop_.calls().empty());
  EXPECT_EQ(window_.addBarHeight, 32);
  EXPECT_EQ(window_.bounds, QRect(100, 100, 500, 400));
}

TEST_F(WallpaperTest, CompleteWallpaperIsTheWholeWindowInItsWallpaperLook) {
  wallpaper_.MakeCompleteWallpaper();
  // The grab happens in the full-screen layout, with the 32 bar and the look on. The normal layout
  // comes back afterwards, and the look is turned off again.
  EXPECT_EQ(window_.calls,
            (std::vector<std::string>{"cover", "full-screen layout", "grab with bar 32 look full", "normal layout"}));
  // The full-screen grab has no day panel, so its place shows the grid colour.
  EXPECT_EQ(Bitmap().pixelColor(kDayPanel.center()), kGridColour);
  EXPECT_FALSE(window_.wallpaperLook);
  EXPECT_EQ(desktop_.calls(), std::vector<std::string>{"set " + bitmap_.toStdString()});
}

TEST_F(WallpaperTest, CompleteWallpaperPutsEverythingBackAfterAFailingWrite) {
  // The bitmap's folder is a file: nothing can be written there.
  QFile blocker(folder_ + "pas un dossier");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  UserWallpaper blocked(desktop_, registry_, folder_ + "pas un dossier/Ombrel Agenda.bmp");
  Wallpaper wallpaper(window_, blocked);
  // In either starting layout, the error leaves the layout, the look and the bounds as they were,
  // and the desktop is never called.
  for (const bool leftPanelShown : {true, false}) {
    window_.normal = leftPanelShown;
    try {
      wallpaper.MakeCompleteWallpaper();
      ADD_FAILURE() << "the write should fail";
    } catch (const app::AgendaError& error) {
      EXPECT_TRUE(error.message().startsWith("Le fond d'écran ne peut pas être enregistré dans")) << error.what();
    }
    EXPECT_EQ(window_.normal, leftPanelShown);
    EXPECT_FALSE(window_.wallpaperLook);
    EXPECT_EQ(window_.bounds, QRect(100, 100, 500, 400));
  }
  EXPECT_TRUE(desktop_.calls().empty());
}

TEST_F(WallpaperTest, RefreshFollowsBureauAndShowsErrorsWithoutThrowing) {
  test::MessageLog log;
  settings().bureau = 2;
  // bureau 2 sets the bitmap, and bureau 0 then restores the recording desktop's remembered
  // picture.
  wallpaper_.Refresh();
  settings().bureau = 0;
  wallpaper_.Refresh();
  EXPECT_EQ(desktop_.calls(), (std::vector<std::string>{"set " + bitmap_.toStdString(),
                                                        "restore main=/home/user/mine.jpg"}));
  settings().bureau = 1;
  settings().image = folder_ + "absente.jpg";
  // A missing picture under bureau 1 logs one error line and does not throw.
  wallpaper_.Refresh();
  EXPECT_EQ(log.Lines().size(), 1);
  EXPECT_TRUE(log.Lines().value(0).startsWith("error\tL'image")) << log.Lines().value(0).toStdString();
}

}  // namespace
}  // namespace ombrel::mainwindow
