/*
 * Shows Qt's own file dialog for a FileDialogRequest and returns the first chosen path, or nothing
 * when the user cancels. For picture saves, a preview frame is added to the dialog's grid and is
 * refreshed each time the current file changes.
 */
#include "app/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace ombrel::app {
namespace {

constexpr int kPreviewSide = 200;

// A frame beside the file list that shows the selected picture, scaled
// down to fit.
void AddPicturePreview(QFileDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  // The preview needs the Qt-drawn dialog's layout to be a QGridLayout; otherwise the dialog is
  // shown without a preview.
  if (grid == nullptr) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName(QStringLiteral("apercu"));
  preview->setFixedSize(kPreviewSide, kPreviewSide);
  preview->setFrameShape(QFrame::StyledPanel);
  preview->setAlignment(Qt::AlignCenter);
  // The preview goes in a new column to the right of all existing ones and spans every row.
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    const QImage picture = reader.read();
    // A path that is not a readable image, such as a folder, clears the preview.
    preview->setPixmap(picture.isNull() ? QPixmap()
                                        : QPixmap::fromImage(picture.scaled(kPreviewSide, kPreviewSide,
                                                                            Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation)));
  });
}

}  // namespace

std::optional<QString> QtFileDialogs::Ask(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
  // The non-native dialog gives a Qt layout that the preview can join.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(request.filters);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (request.kind == FileDialogRequest::Kind::kOpen) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwrite confirmation is skipped only for kSave; any other save kind, such as kSavePicture,
    // asks before overwriting.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, request.kind == FileDialogRequest::Kind::kSave);
  }
  if (request.kind == FileDialogRequest::Kind::kSavePicture) AddPicturePreview(dialog);
  // Cancelling, closing, or accepting with no file selected all give nullopt.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace ombrel::app
