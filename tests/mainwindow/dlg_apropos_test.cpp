/*
 * Checks the about dialog: its fixed size, stay-on-top flag and white background, the title's font
 * and colour, the version read from the program file, the two link labels that open through the
 * user shell, and that a key or a click on its other parts closes it. SetUp installs a
 * RecordingShell and points the program path at this test executable, whose embedded version block
 * supplies the version the dialog shows; TearDown clears the path again.
 */
#include "mainwindow/dlg_apropos.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>

#include "app/process_state.h"
#include "platform/recording_shell.h"
#include "support/temp_dir.h"

// This test program's version block (platform/version_strings.h): the about
// box of a program that carries one shows its file version.
[[gnu::used, gnu::section(".ombrel.version")]] const char kTestVersionBlock[] = "FileVersion\0" "4.3.2.1";

namespace ombrel::mainwindow {
namespace {

class DlgAproposTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto shell = std::make_unique<platform::RecordingShell>();
    // The raw pointer is kept before ownership moves into the process state, so the test can read
    // what was opened.
    shell_ = shell.get();
    app::SetUserShell(std::move(shell));
    // The dialog reads the version from this path; this executable carries the block above, which
    // gives 4.3.2.1.
    app::SetProgramPath(QCoreApplication::applicationFilePath());
  }
  // Cleared so that later tests do not read this executable's version.
  void TearDown() override { app::SetProgramPath({}); }

  platform::RecordingShell* shell_ = nullptr;
};

TEST_F(DlgAproposTest, ShowsTheTitleTheVersionAndTheAddressesOnWhite) {
  TFDlgApropos dialog;
  dialog.show();
  EXPECT_EQ(dialog.size(), QSize(342, 379));
  EXPECT_EQ(dialog.windowTitle(), "A propos de ...");
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(dialog.icon()->pixmap().size(), QSize(64, 64));
  EXPECT_EQ(dialog.title()->text(), "Ombrel Agenda");
  EXPECT_EQ(dialog.title()->font().pixelSize(), 27);
  EXPECT_TRUE(dialog.title()->font().bold());
  EXPECT_EQ(dialog.title()->palette().color(QPalette::WindowText), QColor(0x00, 0x80, 0xFF));
  EXPECT_EQ(dialog.version()->text(), "version 4.3.2.1");
  EXPECT_EQ(dialog.webLink()->text(), "www.ombrel.example");
  EXPECT_EQ(dialog.mailLink()->text(), "contact@ombrel.example");
  EXPECT_EQ(dialog.mailLink()->toolTip(), "Courrier électronique");
  EXPECT_TRUE(dialog.webLink()->font().underline());

  // The shaded panel runs from white on its top row to pale yellow (FF FF A0) on its bottom row,
  // sampled at x = 2.
  const QImage panel = dialog.shadedPanel()->grab().toImage();
  EXPECT_EQ(panel.pixelColor(2, 0), QColor(Qt::white));
  EXPECT_EQ(panel.pixelColor(2, panel.height() - 1), QColor(0xFF, 0xFF, 0xA0));
}

TEST_F(DlgAproposTest, AProgramWithoutAFileVersionShowsVersionAlone) {
  test::TempDir dir;
  // The path lies in a fresh temporary folder, so there is no version to read and the label keeps
  // only its prefix and trailing space.
  app::SetProgramPath(QString::fromStdString(dir.file("sans-version")));
  TFDlgApropos dialog;
  EXPECT_EQ(dialog.version()->text(), "version ");
}

TEST_F(DlgAproposTest, LinksOpenThroughTheDesktopAndAnyKeyOrClickCloses) {
  TFDlgApropos dialog;
  dialog.show();
  QTest::mouseClick(dialog.webLink(), Qt::LeftButton);
  QTest::mouseClick(dialog.mailLink(), Qt::LeftButton);
  EXPECT_EQ(shell_->opened(), (std::vector<std::string>{"https://www.ombrel.example", "mailto:contact@ombrel.example"}));
  EXPECT_TRUE(dialog.isVisible()) << "the links do not close the box";

  // Any key closes the box, not only Escape or Enter.
  QTest::keyClick(&dialog, Qt::Key_A);
  EXPECT_FALSE(dialog.isVisible());
  // The first dialog is closed by now, so each named part gets a new dialog, and a click at (3, 3)
  // on it closes that dialog.
  for (const char* name : {"lbTitre", "lbVersion", "panDegrade"}) {
    TFDlgApropos again;
    again.show();
    auto* target = again.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(target, nullptr) << name;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(again.isVisible()) << target->objectName().toStdString();
  }
}

}  // namespace
}  // namespace ombrel::mainwindow
