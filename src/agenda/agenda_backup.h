#pragma once

#include <QString>
#include <functional>

namespace ombrel::app {
class FileDialogs;
}
namespace ombrel::platform {
class Folders;
}

namespace ombrel::agenda {

// What saving and restoring need of the main window.
class AgendaConnection {
 public:
  virtual ~AgendaConnection() = default;

  // The database file, data folder + "Jours.edb".
  virtual QString databaseFilePath() const = 0;
  // Stops the alarm timer, then closes the database and its cursors.
  virtual void Disconnect() = 0;
  // Runs the database bootstrap again, then restarts the alarm timer.
  virtual void Reconnect() = 0;
  // Fills the month grid and the day panel again.
  virtual void Refresh() = 0;
};

// "Sauvegarder l'agenda..." and "Restaurer un agenda...". Both hold the
// database closed, with the alarm timer stopped, while they copy, then
// reopen it through the bootstrap and refresh the window, also after an
// error, which leaves the call only once the database is open again.
class AgendaBackup {
 public:
  // Copies source to destination byte for byte (CopyAgendaFile); the
  // messages name shownDestination. Replaceable in tests.
  using Copy = std::function<void(const QString& source, const QString& destination, const QString& shown)>;
  // Renames from to to, refusing when to exists. Replaceable in tests.
  using Rename = std::function<bool(const QString& from, const QString& to)>;

  // Every reference must outlive the object.
  AgendaBackup(AgendaConnection& connection, app::FileDialogs& dialogs, const platform::Folders& folders);

  // Asks for a file (dialog "Sauvegarder une copie sous ...", documents
  // folder, extension "edb") and copies the closed database to it. The copy
  // is made beside the chosen file and replaces it only once whole; the
  // database file itself is refused, since copying it onto itself would
  // empty it.
  void SaveAgenda();
  // Asks for a file (dialog "Restaurer le fichier ...") and makes it the
  // agenda:
  //   - the database file itself, under any name, is refused;
  //   - a file that is not an agenda this program opens is refused before
  //     anything changes;
  //   - after the question, the file is copied beside the database under a
  //     temporary name and flushed; an existing Jours.BAK is renamed after
  //     its date ("Jours 2024-01-25 09-59-30.BAK"), Jours.edb becomes
  //     Jours.BAK and the copy becomes Jours.edb. When the copy cannot be
  //     put in place the previous files get their names back.
  // Then the bootstrap, the alarm timer and a refresh.
  void RestoreAgenda();

  Copy copy;
  Rename rename;

 private:
  QString CopyBeside(const QString& source, const QString& destination);
  void SaveCopyTo(const QString& destination);
  void PutInPlace(const QString& chosen);
  void WhileDisconnected(const std::function<void()>& work);

  AgendaConnection& m_connection;
  app::FileDialogs& m_dialogs;
  const platform::Folders& m_folders;
};

}  // namespace ombrel::agenda
