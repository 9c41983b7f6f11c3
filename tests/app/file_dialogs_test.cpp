/*
 * Tests the Qt-backed file dialogs that answer a file request. Each test queues a zero-delay timer
 * through OnDialog before calling the blocking Ask, so the timer fires inside the dialog's own
 * event loop. There it finds the modal dialog, checks it, and accepts or rejects it. Ask returns
 * the chosen path, with the default extension added, or nothing on cancel.
 */
#include "app/file_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "support/qt_print_to.h"
#include "support/temp_dir.h"

namespace ombrel::app {
namespace {

// Runs answer on the dialog as soon as it is shown.
void OnDialog(const std::function<void(QFileDialog&)>& answer) {
  // A zero-delay timer runs only once an event loop turns; the first loop to do so is the one the
  // modal dialog starts.
  QTimer::singleShot(0, [answer] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // A failed assertion returns only from this lambda; the dialog is then left open.
    ASSERT_NE(dialog, nullptr);
    answer(*dialog);
  });
}

class QtFileDialogsTest : public ::testing::Test {
 protected:
  // Declared before folder, which is built from its path during member initialisation.
  ombrel::test::TempDir dir;
  QString folder = QString::fromStdString(dir.path().string());
  QtFileDialogs dialogs;
};

TEST_F(QtFileDialogsTest, ASaveDialogOpensInItsFolderAndAddsTheDefaultExtension) {
  OnDialog([this](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Enregistrer sous...");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Fichier texte (*.csv *.txt)"});
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog.directory().absolutePath(), folder);
    // The name has no extension, so the answer shows whether Ask adds the default "csv".
    dialog.selectFile(QStringLiteral("export"));
    static_cast<QDialog&>(dialog).accept();  // the file dialog's own accept is protected
  });
  const std::optional<QString> answer = dialogs.Ask(
      {FileDialogRequest::Kind::kSave, "Enregistrer sous...", {"Fichier texte (*.csv *.txt)"}, "csv", folder});
  // The answer lies in the starting folder, with ".csv" appended.
  EXPECT_EQ(answer, folder + "/export.csv");
}

TEST_F(QtFileDialogsTest, ThePictureDialogPreviewsThePictureSelectedAndACancelAnswersNothing) {
  const QString picture = folder + "/photo.jpg";
  QImage red(60, 30, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  OnDialog([&](QFileDialog& dialog) {
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite)) << "a picture is not replaced unasked";
    // The preview is found by its object name, so that name must stay stable.
    auto* preview = dialog.findChild<QLabel*>(QStringLiteral("apercu"));
    ASSERT_NE(preview, nullptr);
    // Emitting the dialog's signal directly stands in for the user moving the selection onto the
    // picture.
    emit dialog.currentChanged(picture);
    EXPECT_EQ(preview->pixmap().width(), 200) << "scaled to the preview's width";
    // Selecting a folder, which is not a picture, must clear the preview.
    emit dialog.currentChanged(folder);
    EXPECT_TRUE(preview->pixmap().isNull());
    dialog.reject();
  });
  // A rejected dialog answers nullopt, not an empty path.
  EXPECT_EQ(dialogs.Ask({FileDialogRequest::Kind::kSavePicture, "Enregistrer l'image sous...",
                         {"Fichiers image JPEG (*.jpg)"}, "jpg", folder}),
            std::nullopt);
}

}  // namespace
}  // namespace ombrel::app
