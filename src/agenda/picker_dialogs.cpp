/*
 * Wraps Qt's static colour, file and folder dialogs and turns a cancelled choice into an empty
 * optional.
 */
#include "agenda/picker_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace ombrel::agenda {

std::optional<QColor> QtPickerDialogs::ChooseColour(const QColor& initial, QWidget* parent) {
  const QColor colour = QColorDialog::getColor(initial, parent);
  // QColorDialog::getColor returns an invalid colour when the user cancels.
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

std::optional<QString> QtPickerDialogs::ChooseFile(const QString& filter, const QString& folder,
                                                   QWidget* parent) {
  // Uses Qt's own dialog, not the platform's. The title is empty and the selected filter is not
  // asked for.
  const QString path = QFileDialog::getOpenFileName(parent, QString(), folder, filter, nullptr,
                                                    QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtPickerDialogs::ChooseFolder(const QString& folder, QWidget* parent) {
  const QString path = QFileDialog::getExistingDirectory(
      parent, QString(), folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// Built on the first call as a function-local static, then returned by reference on every later
// call.
QtPickerDialogs& QtPickerDialogs::Instance() {
  static QtPickerDialogs dialogs;
  return dialogs;
}

}  // namespace ombrel::agenda
