/*
 * Tests the background-image part of the options dialog. The fixture's recording host stands in
 * for the main window and its scripted pickers answer the file, folder and colour dialogs. Each
 * test starts from settings whose image is a small blue picture in the test folder. It opens a
 * dialog, clicks as a user does, then checks the checked buttons, the visible controls, the host
 * calls in order, the current settings, and what Saved() reads back from the registry file after
 * close. The last test goes through OpenPreferences and answers the modal dialog from a zero-delay
 * timer.
 */
#include "agenda/options_background.h"

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "agenda/click_label.h"
#include "agenda/file_name_edit.h"
#include "options_fixture.h"
#include "platform/qt/folders.h"

namespace ombrel::agenda::test {
namespace {

class OptionsBackgroundTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    photo = Picture("mer.jpg");
    app::CurrentSettings().image = photo;
    app::CurrentSettings().preference = TBackgroundSection::kTag;
  }
  // A small picture file in the test's folder.
  QString Picture(const char* name) {
    // The picture is 40 by 30, filled blue, saved in the format its extension gives. EXPECT_TRUE
    // reports a failed save without stopping the test.
    const QString path = QString::fromStdString(dir.file(name));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    EXPECT_TRUE(picture.save(path));
    return path;
  }
  static bool Shown(const TFDlgOptions& dialog, const char* name) {
    return Find<QWidget>(dialog, name)->isVisible();
  }
  // The controls each image source shows, as "fnImage fnImageDossier ...".
  static QString SourceControlsShown(const TFDlgOptions& dialog) {
    QStringList shown;
    for (const char* name :
         {"fnImage", "fnImageDossier", "gbChangement", "gbSelection", "btnImageInit", "btnImageSuivante"})
      if (Shown(dialog, name)) shown << QString::fromLatin1(name);
    return shown.join(u' ');
  }
  // When picImage is visible, lbImage holds the previewed file name; otherwise the result is
  // "(none)".
  static QString PreviewName(const TFDlgOptions& dialog) {
    return Shown(dialog, "picImage") ? Find<QLabel>(dialog, "lbImage")->text() : QStringLiteral("(none)");
  }

  QString photo;
};

// Mode -2 means no image, -1 the desktop, 0 a single file, and 1 to 4 a folder changed at each
// opening, day, week or month. A mode 7, outside those, falls back to the file source and is saved
// as 0.
TEST_F(OptionsBackgroundTest, EachChangeModeSelectsItsSourceAndShowsItsControls) {
  const struct {
    int mode;
    const char* source;
    const char* change;  // nullptr: the change choice is not shown
    const char* controls;
  } cases[] = {
      {-2, "rbImageAucune", nullptr, ""},
      {-1, "rbImageBureau", nullptr, ""},
      {0, "rbImageFichier", "rbImageChgNever", "fnImage"},
      {1, "rbImageDossier", "rbImageChgOpen",
       "fnImageDossier gbChangement gbSelection btnImageInit btnImageSuivante"},
      {2, "rbImageDossier", "rbImageChgDay",
       "fnImageDossier gbChangement gbSelection btnImageInit btnImageSuivante"},
      {3, "rbImageDossier", "rbImageChgWeek",
       "fnImageDossier gbChangement gbSelection btnImageInit btnImageSuivante"},
      {4, "rbImageDossier", "rbImageChgMonth",
       "fnImageDossier gbChangement gbSelection btnImageInit btnImageSuivante"},
      {7, "rbImageFichier", "rbImageChgNever", "fnImage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    app::CurrentSettings().modeChangementImage = c.mode;
    auto dlg = Open();
    EXPECT_TRUE(Find<QRadioButton>(*dlg, c.source)->isChecked());
    if (c.change != nullptr) {
      EXPECT_TRUE(Find<QRadioButton>(*dlg, c.change)->isChecked());
    }
    EXPECT_EQ(SourceControlsShown(*dlg), c.controls);
    dlg->close();
    // Closing the dialog writes the settings, and Saved() reads them back from the registry file.
    EXPECT_EQ(Saved().modeChangementImage, c.mode == 7 ? 0 : c.mode);
  }
  // The host records every call, so an empty list proves no scan, next image or background
  // happened while the dialog was filled.
  EXPECT_TRUE(host.calls.isEmpty()) << "the folder is not scanned while the dialog is being filled";
}

// Mode 2 opens on the folder source. Choosing the file source forces "never change" and shows only
// the file field. The browse request names the image filter and the user's Documents folder. The
// picked file becomes the image at once, is previewed, and causes one background call.
TEST_F(OptionsBackgroundTest, TheFileSourceNeverChangesAndTakesTheChosenFile) {
  app::CurrentSettings().modeChangementImage = 2;
  const QString other = Picture("montagne.jpg");
  pickers.files = {other};
  auto dlg = Open();
  EXPECT_EQ(PreviewName(*dlg), "mer.jpg");
  Click(Find<QRadioButton>(*dlg, "rbImageFichier"));
  EXPECT_TRUE(Find<QRadioButton>(*dlg, "rbImageChgNever")->isChecked());
  EXPECT_EQ(SourceControlsShown(*dlg), "fnImage");

  Click(Find<TFileNameEdit>(*dlg, "fnImage")->browseButton());
  EXPECT_EQ(pickers.requests, QStringList{"file Fichiers images (*.jpg *.jpeg *.bmp) in " +
                                          platform::Folders::User().Documents()});
  EXPECT_EQ(app::CurrentSettings().image, other);
  EXPECT_EQ(PreviewName(*dlg), "montagne.jpg");
  EXPECT_EQ(host.calls.back(), "background");

  // A name typed for a file that does not exist leaves "Image" alone.
  QLineEdit* field = Find<TFileNameEdit>(*dlg, "fnImage")->edit();
  field->selectAll();
  QTest::keyClicks(field, "/nulle/part.jpg");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(app::CurrentSettings().image, other);
  dlg->close();
  EXPECT_EQ(Saved().modeChangementImage, 0);
  EXPECT_EQ(Saved().image, other);
}

// A text file named .jpg, a missing path and an empty name all hide both the preview and its name
// label without logging any message.
TEST_F(OptionsBackgroundTest, AMissingOrUnreadableImageHidesThePreview) {
  const QString notAPicture = QString::fromStdString(dir.file("faux.jpg"));
  std::ofstream(notAPicture.toStdString()) << "pas une image";
  for (const QString& image : {notAPicture, QString::fromStdString(dir.file("absent.jpg")), QString()}) {
    app::CurrentSettings().image = image;
    auto dlg = Open();
    EXPECT_EQ(PreviewName(*dlg), "(none)") << image.toStdString();
    EXPECT_FALSE(Shown(*dlg, "lbImage"));
  }
  EXPECT_TRUE(messages.Lines().isEmpty());
}

// The picked colour 0x20, 0x40, 0x60 is stored as 0x00604020, with red in the low byte and blue in
// the third. The swatch and the no-image source each cause one background call.
TEST_F(OptionsBackgroundTest, NoImageEmptiesImageAndTakesThePlainColour) {
  pickers.colours = {QColor(0x20, 0x40, 0x60)};
  auto dlg = Open();
  Click(Find<TColourSwatch>(*dlg, "csImageFond")->box());
  EXPECT_EQ(app::CurrentSettings().couleurArrierePlan, 0x00604020u) << "set at once";
  Click(Find<QRadioButton>(*dlg, "rbImageAucune"));
  EXPECT_TRUE(app::CurrentSettings().image.isEmpty());
  EXPECT_EQ(PreviewName(*dlg), "(none)");
  EXPECT_EQ(host.calls, QStringList({"background", "background"}));
  dlg->close();
  EXPECT_EQ(Saved().modeChangementImage, -2);
  EXPECT_EQ(Saved().couleurArrierePlan, 0x00604020u);
}

// With no wallpaper known, the desktop source keeps the image. The folder source is clicked in
// between so that clicking the desktop button chooses it anew and takes the wallpaper.
TEST_F(OptionsBackgroundTest, TheDesktopSourceTakesTheUserWallpaperOrKeepsImageWithoutOne) {
  auto dlg = Open();
  Click(Find<QRadioButton>(*dlg, "rbImageBureau"));
  EXPECT_EQ(app::CurrentSettings().image, photo) << "no wallpaper known";
  host.wallpaper = Picture("bureau.jpg");
  Click(Find<QRadioButton>(*dlg, "rbImageDossier"));
  Click(Find<QRadioButton>(*dlg, "rbImageBureau"));
  EXPECT_EQ(app::CurrentSettings().image, host.wallpaper);
  EXPECT_EQ(PreviewName(*dlg), "bureau.jpg");
  dlg->close();
  EXPECT_EQ(Saved().modeChangementImage, -1);
  EXPECT_EQ(Saved().image, host.wallpaper);
}

// Choosing the folder source scans it, takes the next image and applies the background, so
// "depart.jpg" is shown. Browsing for a folder repeats all three and shows "a.jpg". The next-image
// button only takes the next image and applies it, showing "b.jpg".
TEST_F(OptionsBackgroundTest, AChosenFolderIsScannedAndItsFirstImageShown) {
  const QString folder = QString::fromStdString(dir.file("photos"));
  pickers.folders = {folder};
  host.nextImages = {Picture("depart.jpg"), Picture("a.jpg"), Picture("b.jpg")};
  auto dlg = Open();
  Click(Find<QRadioButton>(*dlg, "rbImageDossier"));
  EXPECT_EQ(host.calls, QStringList({"scan", "next", "background"}));
  EXPECT_EQ(PreviewName(*dlg), "depart.jpg");
  host.calls.clear();
  Click(Find<QRadioButton>(*dlg, "rbImageSelRandom"));
  EXPECT_EQ(app::CurrentSettings().modeSelectionImage, 1) << "set at once";

  Click(Find<TFileNameEdit>(*dlg, "fnImageDossier")->browseButton());
  EXPECT_EQ(pickers.requests, QStringList{"folder in " + platform::Folders::User().Documents()});
  EXPECT_EQ(app::CurrentSettings().dossierImages, folder);
  EXPECT_EQ(host.calls, QStringList({"scan", "next", "background"}));
  EXPECT_EQ(PreviewName(*dlg), "a.jpg");

  host.calls.clear();
  Click(Find<QToolButton>(*dlg, "btnImageSuivante"));
  EXPECT_EQ(host.calls, QStringList({"next", "background"}));
  EXPECT_EQ(PreviewName(*dlg), "b.jpg");
  Click(Find<QRadioButton>(*dlg, "rbImageChgMonth"));
  dlg->close();
  const app::Settings saved = Saved();
  EXPECT_EQ(saved.dossierImages, folder);
  EXPECT_EQ(saved.image, dir.file("b.jpg").c_str());
  EXPECT_EQ(saved.modeChangementImage, 4);
  EXPECT_EQ(saved.modeSelectionImage, 1);
}

// A scan that reports no images stops before the next image is taken, so the queued picture is
// never used and mer.jpg stays.
TEST_F(OptionsBackgroundTest, AFolderWithoutImagesKeepsImage) {
  app::CurrentSettings().modeChangementImage = 1;
  host.folderHasImages = false;
  host.nextImages = {Picture("jamais.jpg")};
  auto dlg = Open();
  Click(Find<QPushButton>(*dlg, "btnImageInit"));
  EXPECT_EQ(host.calls, QStringList({"scan", "background"}));
  EXPECT_EQ(app::CurrentSettings().image, photo);
  EXPECT_EQ(PreviewName(*dlg), "mer.jpg");
}

// The reset link sets change at opening (mode 1), alphabetical selection (0) and black, then
// applies the background and refreshes. The snapshot taken at refresh shows these values are
// already in the current settings.
TEST_F(OptionsBackgroundTest, ResetChoosesAtOpeningAlphabeticalAndBlackAndPreviews) {
  app::CurrentSettings().modeChangementImage = 4;
  app::CurrentSettings().modeSelectionImage = 1;
  app::CurrentSettings().couleurArrierePlan = 0x00FFFFFF;
  auto dlg = Open();
  Click(dlg->background()->resetLink());
  EXPECT_TRUE(Find<QRadioButton>(*dlg, "rbImageChgOpen")->isChecked());
  EXPECT_TRUE(Find<QRadioButton>(*dlg, "rbImageSelAlpha")->isChecked());
  EXPECT_EQ(Find<TColourSwatch>(*dlg, "csImageFond")->value(), 0u);
  EXPECT_EQ(host.calls, QStringList({"background", "refresh"}));
  EXPECT_EQ(host.previewed.modeChangementImage, 1);
  EXPECT_EQ(host.previewed.modeSelectionImage, 0);
  EXPECT_EQ(host.previewed.couleurArrierePlan, 0u);
}

// The command: the dialog, then the main window shows the new settings and
// reloads the background only when "Image" or "Mode position image" changed.
TEST_F(OptionsBackgroundTest, TheCommandReappliesTheBackgroundOnlyWhenTheImageChanged) {
  const struct {
    const char* name;
    std::function<void(TFDlgOptions&)> edit;
    QStringList calls;
  } cases[] = {
      {"untouched", [](TFDlgOptions&) {}, {"refresh", "legends"}},
      {"colours only",
       [](TFDlgOptions& dlg) { Click(Find<QCheckBox>(dlg, "ckPlngSemLU")); },
       {"refresh", "refresh", "legends"}},
      {"no image",
       [](TFDlgOptions& dlg) { Click(Find<QRadioButton>(dlg, "rbImageAucune")); },
       {"background", "background", "refresh", "legends"}},
  };
  // OpenPreferences runs the dialog modally. The zero-delay timer fires inside that loop, edits
  // the dialog and closes it with Escape. answered shows the timer found the dialog. An untouched
  // dialog still yields a refresh and a legends refill, the colour check box adds one earlier
  // refresh, and the no-image source adds two background calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.calls.clear();
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dlg = qobject_cast<TFDlgOptions*>(QApplication::activeModalWidget());
      if (dlg == nullptr) return;
      answered = true;
      c.edit(*dlg);
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    OpenPreferences(host, nullptr, pickers);
    EXPECT_TRUE(answered);
    EXPECT_EQ(host.calls, c.calls);
  }
}

}  // namespace
}  // namespace ombrel::agenda::test
