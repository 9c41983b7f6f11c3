/*
 * Exercises ImageRotation against a temporary folder and a fixed clock: which folder entries count
 * as images and in what order, how RotateBackground walks them in alphabetical or random order
 * while keeping the names still to show in listeNumerosImages, how modeChangementImage decides
 * whether a call writes settings_.image, and the warning for a folder with none. The rotation is
 * built on settings_ and the tests change and read that same object afterwards, so the rotation
 * works on those settings. SetUp fixes the clock at 9:00 on one day and TearDown restores the
 * clock's source.
 */
#include "mainwindow/image_rotation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <set>

#include "app/clock.h"
#include "app/process_state.h"
#include "app/settings.h"
#include "support/message_log.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

class ImageRotationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = app::DefaultSettings(folder_);
    settings_.dossierImages = folder_;
    SetToday(QDate(2024, 3, 14));
  }
  // An empty source puts the clock back on its default time for later tests.
  void TearDown() override { app::Clock::SetSource({}); }

  void SetToday(QDate day) {
    // The day is captured by value, so the source stays valid after SetToday returns.
    app::Clock::SetSource([day] { return QDateTime(day, QTime(9, 0)); });
  }
  void Touch(const QString& name) {
    // An empty file is enough: only the name and extension are looked at.
    QFile file(folder_ + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QString ImageName() const { return settings_.image.mid(folder_.size()); }

  test::TempDir dir_;
  QString folder_ = QString::fromStdString(dir_.path().string()) + "/";
  app::Settings settings_;
};

TEST_F(ImageRotationTest, AlphabeticalOrderIgnoresCaseAndStartsAgainAfterANewScan) {
  for (const char* name : {"b.jpg", "A.jpg", "c.bmp", "notes.txt", "d.png", ".cachée.JPEG", "a;b.jpg"}) Touch(name);
  // A folder with an image extension is not counted as an image.
  QDir(folder_).mkdir("dossier.jpg");
  // Order ignores case; a name starting with a dot is kept; other extensions are left out, and so
  // is a name holding ';', the separator of the list of names still to show.
  EXPECT_EQ(ImageRotation::FolderImages(folder_), QStringList({".cachée.JPEG", "A.jpg", "b.jpg", "c.bmp"}));
  // Leaves three images for the rotation.
  QFile::remove(folder_ + ".cachée.JPEG");

  settings_.modeChangementImage = 1;
  ImageRotation rotation(settings_);
  QStringList shown;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(rotation.RotateBackground(false));
    shown << ImageName();
  }
  // After the last image the list is empty, so a new scan starts again at the first name.
  EXPECT_EQ(shown, QStringList({"A.jpg", "b.jpg", "c.bmp", "A.jpg"}));
  // After the fourth call the names still to show are kept, each followed by ';'.
  EXPECT_EQ(settings_.listeNumerosImages, "b.jpg;c.bmp;");
  EXPECT_EQ(settings_.image, folder_ + "A.jpg");
  // The day of the change is recorded as today's value.
  EXPECT_EQ(settings_.jourDernierChangement, app::Clock::TodayValue());
}

TEST_F(ImageRotationTest, RandomOrderShowsEveryImageBeforeAnyRepeats) {
  const QStringList names = {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.bmp", "7.jpeg"};
  for (const QString& name : names) Touch(name);
  settings_.modeChangementImage = 1;
  settings_.modeSelectionImage = 1;
  // A fixed seed makes the random order the same on every run.
  std::srand(20240314);
  ImageRotation rotation(settings_);
  for (int round = 0; round < 4; ++round) {
    std::set<QString> seen;
    for (int i = 0; i < names.size(); ++i) {
      ASSERT_TRUE(rotation.RotateBackground(false));
      EXPECT_TRUE(seen.insert(ImageName()).second) << "repeated " << ImageName().toStdString();
    }
    // Each round shows every image once and ends with no name left to show.
    EXPECT_EQ(settings_.listeNumerosImages, "");
  }
}

TEST_F(ImageRotationTest, SchedulesDecideWhenTheImageChanges) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Touch(name);
  struct Step {
    QDate today;
    bool programStart;
    bool changes;
  };
  struct Case {
    const char* name;
    int mode;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"every opening", 1, {{{2024, 3, 14}, true, true}, {{2024, 3, 14}, false, true}}},
      {"program start only", 2, {{{2024, 3, 14}, false, false}, {{2024, 3, 14}, true, true}}},
      {"weekly",
       3,
       {{{2024, 3, 14}, true, true},
        {{2024, 3, 14}, false, false},
        {{2024, 3, 20}, false, false},
        {{2024, 3, 21}, false, true},
        {{2024, 3, 21}, false, false}}},
      {"monthly",
       4,
       {{{2024, 3, 14}, true, true},
        {{2024, 3, 31}, false, false},
        {{2024, 4, 1}, false, true},
        {{2024, 4, 30}, false, false},
        {{2025, 4, 2}, false, true}}},
      {"fixed file", 0, {{{2024, 3, 14}, true, false}}},
      {"desktop picture", -1, {{{2024, 3, 14}, true, false}}},
      {"no picture", -2, {{{2024, 3, 14}, true, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.modeChangementImage = c.mode;
    // Reset for each case, so one case's last change day and list do not decide the next case.
    settings_.jourDernierChangement = 0;
    settings_.listeNumerosImages.clear();
    ImageRotation rotation(settings_);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.today.toString(Qt::ISODate).toStdString());
      SetToday(step.today);
      // A marker value that shows whether the call wrote the image.
      settings_.image = "avant";
      // Mode 1 changes on every call, mode 2 only at program start, mode 3 only once seven days
      // have passed since the last change (six are not enough), and mode 4 on the first call in a
      // new month, where the year counts as well as the month; modes 0, -1 and -2 never change.
      EXPECT_EQ(rotation.RotateBackground(false, step.programStart), step.changes);
      EXPECT_EQ(settings_.image != "avant", step.changes);
    }
  }
}

TEST_F(ImageRotationTest, ForcingChangesTheFolderImageButNeverAFixedOne) {
  Touch("a.jpg");
  ImageRotation rotation(settings_);
  settings_.modeChangementImage = 3;
  // The last change is today, so without forcing the weekly mode would keep the image.
  settings_.jourDernierChangement = static_cast<int32_t>(app::Clock::TodayValue());
  // Forcing changes the folder image even on the day of the last change.
  EXPECT_TRUE(rotation.RotateBackground(true));
  for (int mode : {0, -1, -2}) {
    settings_.modeChangementImage = mode;
    // A forced call still leaves a fixed file, the desktop picture or no picture unchanged.
    EXPECT_FALSE(rotation.RotateBackground(true));
  }
  settings_.modeChangementImage = 1;
  settings_.modeSelectionImage = 2;  // no such order: nothing is taken
  const QString before = settings_.image;
  EXPECT_FALSE(rotation.RotateBackground(true));
  EXPECT_EQ(settings_.image, before);
}

TEST_F(ImageRotationTest, AFolderWithoutImagesWarnsAndKeepsTheImage) {
  test::MessageLog log;
  Touch("lisez-moi.txt");
  settings_.modeChangementImage = 1;
  settings_.image = "/mes images/plage.jpg";
  ImageRotation rotation(settings_);
  // A folder holding no image gives false and leaves the image and the list as they were.
  EXPECT_FALSE(rotation.RotateBackground(false));
  EXPECT_EQ(settings_.image, "/mes images/plage.jpg");
  EXPECT_EQ(settings_.listeNumerosImages, "");
  // The log line holds the kind, a tab and the text, with a backslash and n where the message
  // breaks its line.
  EXPECT_EQ(log.Lines(), QStringList({"warning\tLe dossier : " + folder_ + "\\nne contient aucune image utilisable"}));
}

}  // namespace
}  // namespace ombrel::mainwindow
