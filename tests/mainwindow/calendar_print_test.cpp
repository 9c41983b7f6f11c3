/*
 * Drives TCalendarPrint against a double of the capture window that records every call, fixed
 * folders under a temporary root, scripted file dialogs and an opener that only notes paths.
 * Printing and exporting put the window into a capture state: full-screen layout, whole screen,
 * panels and buttons hidden. They then repaint and grab the client area before showing the buttons
 * again and switching back any layout they changed. Each test checks the recorded call order
 * together with the file written, and the PDF checks read back its metadata and a rendering of its
 * first page.
 */
#include "mainwindow/calendar_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "app/scripted_file_dialogs.h"
#include "mainwindow/capture_window.h"
#include "pdf_tools.h"
#include "platform/qt/folders.h"
#include "support/qt_print_to.h"
#include "support/qt_files.h"
#include "support/temp_dir.h"

namespace ombrel::mainwindow {
namespace {

using ombrel::test::Slurp;

// The window as printing sees it; notes every call.
class CaptureWindowDouble : public TCaptureWindow {
 public:
  // SwitchLayout toggles this flag, so a print that switches into the full-screen layout must
  // switch out again to end where it started.
  bool fullScreenLayout() const override { return fullScreen; }
  void SwitchLayout() override {
    calls << "layout";
    fullScreen = !fullScreen;
  }
  bool normalWindowState() const override { return normalState; }
  // Only notes that the window covers the screen; a second call leaves the flag set.
  void Agrandir() override {
    calls << "agrandir";
    wholeScreen = true;
  }
  void SetWindowButtonsVisible(bool visible) override {
    calls << (visible ? "buttons shown" : "buttons hidden");
    buttonsVisible = visible;
  }
  void HideFloatingPanels() override { calls << "panels hidden"; }
  void RepaintGrid() override { calls << "repaint"; }
  // When failGrab is set, the capture throws, which tests that the finishing steps still run.
  QImage GrabClientArea() override {
    calls << "grab";
    if (failGrab) throw std::runtime_error("grab failed");
    return picture;
  }
  QString MonthTitle() const override { return QStringLiteral("Février 2010"); }

  bool fullScreen = false;
  bool normalState = true;
  bool wholeScreen = false;
  bool buttonsVisible = true;
  bool failGrab = false;
  // A plain red 732 x 512 picture, so the PDF page and the exported files can be checked by size
  // and colour.
  QImage picture = [] {
    QImage red(732, 512, QImage::Format_RGB32);
    red.fill(Qt::red);
    return red;
  }();
  QStringList calls;
};

class CalendarPrintTest : public ::testing::Test {
 protected:
  // The Documents folder is created up front, but the Desktop folder is not.
  CalendarPrintTest() { QDir().mkpath(folders.Documents()); }

  ombrel::test::TempDir root;
  platform::FixedFolders folders{QString::fromStdString(root.path().string())};
  CaptureWindowDouble window;
  app::ScriptedFileDialogs dialogs;
  QStringList opened;
  // The opener receives the path printing hands it, notes it and reports success by returning
  // true.
  TCalendarPrint print{window, dialogs, folders, [this](const QString& path) {
                         opened << path;
                         return true;
                       }};
};

TEST_F(CalendarPrintTest, PrintingFromTheNormalLayoutEndsNormalOnTheWholeScreenWithTheMonthPdfOnTheDesktop) {
  print.PrintCalendar();
  // From the normal layout, printing switches to full screen and back and calls Agrandir both
  // before and after the grab; the buttons are hidden only around the repaint and the grab.
  EXPECT_EQ(window.calls, (QStringList{"layout", "agrandir", "panels hidden", "buttons hidden", "repaint", "grab",
                                       "agrandir", "buttons shown", "layout"}));
  EXPECT_FALSE(window.fullScreen);
  EXPECT_TRUE(window.wholeScreen);
  EXPECT_TRUE(window.buttonsVisible);
  const QString pdf = folders.Desktop() + "/Calendrier Ombrel - Février 2010.pdf";
  EXPECT_EQ(opened, QStringList{pdf});

  const QString info = test::PdfInfo(pdf);
  for (const char* line : {"Title:           Calendrier Ombrel\n", "Subject:         Impression Calendrier Ombrel\n",
                           "CreationDate:    2009-03-16T17:34:32", "Pages:           1\n",
                           "Page size:       366 x 256 pts\n"}) {
    EXPECT_TRUE(info.contains(line)) << line << " not in\n" << info.toStdString();
  }
  // The picture covers (1, 1)-(365, 255), a white rim of one point around
  // it; drawn at 4 dots per point, a dot away from each edge.
  const QImage page = test::PdfFirstPage(pdf, 4);
  ASSERT_EQ(page.size(), QSize(366 * 4, 256 * 4));
  const auto red = [&page](int x, int y) {
    const QColor c = page.pixelColor(x, y);
    return c.red() > 240 && c.green() < 15 && c.blue() < 15;
  };
  const auto white = [&page](int x, int y) { return page.pixelColor(x, y) == QColor(Qt::white); };
  // At 4 dots per point, (5, 5), the centre (732, 512) and (1458, 1018) lie inside the picture,
  // while each white probe falls in the rim, within 4 dots of a page edge.
  EXPECT_TRUE(red(5, 5) && red(732, 512) && red(1458, 1018));
  EXPECT_TRUE(white(2, 512) && white(732, 2) && white(1461, 512) && white(732, 1021));
}

TEST_F(CalendarPrintTest, AnEarlierPdfOfTheMonthIsReplacedWithoutAQuestion) {
  QDir().mkpath(folders.Desktop());
  // PdfPath gives the same Desktop path that printing writes to, so the old file sits where the
  // new PDF goes.
  const QString pdf = print.PdfPath("Février 2010");
  QFile old(pdf);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  print.PrintCalendar();
  EXPECT_TRUE(Slurp(pdf).startsWith("%PDF-"));
  // Only one file remains, so no backup or temporary copy is left beside the PDF.
  EXPECT_EQ(QDir(folders.Desktop()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The extension decides: ".bmp" in any case is a 24-bit bitmap whatever
// filter was selected; anything else a JPEG file.
TEST_F(CalendarPrintTest, ExportingFromTheFullScreenLayoutKeepsItAndTheExtensionChoosesTheFormat) {
  // Starting in the full-screen layout, no layout switch is recorded and the layout is unchanged
  // afterwards.
  window.fullScreen = true;
  const struct {
    const char* name;
    bool bitmap;
  } cases[] = {{"calendrier.jpg", false}, {"calendrier.BMP", true}, {"petit.bmp", true}, {"autre.png", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window.calls.clear();
    const QString path = folders.Documents() + "/" + c.name;
    // Each answer is used by the next export's save dialog.
    dialogs.Answer(path);
    print.ExportCalendarImage();
    EXPECT_EQ(window.calls, (QStringList{"agrandir", "panels hidden", "buttons hidden", "repaint", "grab",
                                         "buttons shown"}));
    EXPECT_TRUE(window.fullScreen);
    const QByteArray bytes = Slurp(path);
    if (c.bitmap) {
      ASSERT_TRUE(bytes.startsWith("BM"));
      // Offset 28 of a BMP header holds the bits per pixel.
      EXPECT_EQ(static_cast<int>(bytes[28]), 24) << "bits per pixel";
    } else {
      EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF")) << "a JPEG file";
    }
    EXPECT_EQ(QImage(path).size(), window.picture.size());
  }
  // The first request shows how the dialog is set up: JPEG listed first, jpg as the default
  // suffix, and Documents as the folder.
  const app::FileDialogRequest& request = dialogs.requests().constFirst();
  EXPECT_EQ(request.kind, app::FileDialogRequest::Kind::kSavePicture);
  EXPECT_EQ(request.title, "Enregistrer l'image sous...");
  EXPECT_EQ(request.filters, (QStringList{"Fichiers image JPEG (*.jpg)", "Fichiers image Bitmap (*.bmp)"}));
  EXPECT_EQ(request.defaultSuffix, "jpg");
  EXPECT_EQ(request.folder, folders.Documents());
}

TEST_F(CalendarPrintTest, ACancelledDialogWritesNothingAndTheWindowComesBack) {
  // std::nullopt plays a cancelled dialog, so there is no grab and the window ends with its layout
  // and buttons as before.
  dialogs.Answer(std::nullopt);
  print.ExportCalendarImage();
  EXPECT_FALSE(window.calls.contains("grab"));
  EXPECT_FALSE(window.fullScreen);
  EXPECT_TRUE(window.buttonsVisible);
  EXPECT_TRUE(QDir(folders.Documents()).isEmpty());
}

TEST_F(CalendarPrintTest, AnErrorWhileCapturingLeavesTheCommandAfterTheFinishing) {
  window.failGrab = true;
  // The grab's exception leaves PrintCalendar only after the layout and buttons are restored, and
  // no PDF is written or opened.
  EXPECT_THROW(print.PrintCalendar(), std::runtime_error);
  EXPECT_FALSE(window.fullScreen);
  EXPECT_TRUE(window.buttonsVisible);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(QFile::exists(print.PdfPath("Février 2010")));
}

}  // namespace
}  // namespace ombrel::mainwindow
