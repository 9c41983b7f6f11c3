#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ombrel::app {

// What a file dialog of the agenda asks: its title, its filters (Qt name
// filters, "Fichier texte (*.txt)"; the first one selected), the extension
// added to a name typed without one, and the folder it opens in.
struct FileDialogRequest {
  enum class Kind {
    kSave,         // a file to write; an existing one is replaced without a question
    kOpen,         // an existing file to read
    kSavePicture,  // a picture to write, with a preview of the selected picture
  };
  Kind kind = Kind::kSave;
  QString title;
  QStringList filters;
  QString defaultSuffix;  // without the dot
  QString folder;
};

// The file dialogs of the agenda. Every command that asks the user for a
// file goes through one, so that tests answer in place of the user. The
// answer is the chosen path as the user gave it (never run through a
// shell); nothing when the user cancelled.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  virtual std::optional<QString> Ask(const FileDialogRequest& request) = 0;
};

// Qt's own file dialogs (the same on every desktop, so that the picture
// dialog can show its preview).
class QtFileDialogs : public FileDialogs {
 public:
  std::optional<QString> Ask(const FileDialogRequest& request) override;
};

}  // namespace ombrel::app
