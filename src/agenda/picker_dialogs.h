#pragma once

#include <QColor>
#include <QString>
#include <optional>

class QWidget;

namespace ombrel::agenda {

// The colour, file and folder choices of the preferences dialog. Every
// choice goes through here, so that tests answer in place of the user.
// Each answers nothing when the user cancelled.
class PickerDialogs {
 public:
  virtual ~PickerDialogs() = default;

  virtual std::optional<QColor> ChooseColour(const QColor& initial, QWidget* parent) = 0;
  // An existing file; filter is a Qt name filter ("Fichiers son (*.wav)").
  virtual std::optional<QString> ChooseFile(const QString& filter, const QString& folder,
                                            QWidget* parent) = 0;
  virtual std::optional<QString> ChooseFolder(const QString& folder, QWidget* parent) = 0;
};

// Qt's colour dialog and Qt's own file dialogs.
class QtPickerDialogs : public PickerDialogs {
 public:
  std::optional<QColor> ChooseColour(const QColor& initial, QWidget* parent) override;
  std::optional<QString> ChooseFile(const QString& filter, const QString& folder, QWidget* parent) override;
  std::optional<QString> ChooseFolder(const QString& folder, QWidget* parent) override;

  // The one instance the program uses.
  static QtPickerDialogs& Instance();
};

}  // namespace ombrel::agenda
