/*
 * Implements the repair dialog, whose construction does the whole repair. It configures the engine
 * components and refuses to run while the agenda's main window answers. It then looks up the
 * database among the candidates, points the database component at it and runs the salvage. Repair
 * turns each salvage result into one message box.
 */
#include "reparer/frepar.h"

#include <QDir>
#include <QFile>
#include <QFont>

#include "agenda/agenda_salvage.h"
#include "agenda/salvage_messages.h"
#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/program_identity.h"
#include "platform/qt/instance_channel.h"
#include "reparer/database_location.h"

namespace ombrel::reparer {
namespace {

const QString kAgendaRunning = QStringLiteral("Veuillez quitter le Calendrier Ombrel\n\ravant d'exécuter cet utilitaire");
const QString kFileMissing = QStringLiteral("Le fichier suivant est introuvable : \n\r");
const QString kRepairFailed = QStringLiteral("Echec de la réparation");
const QString kRepairDone = QStringLiteral("La réparation de la base a réussi.");
const QString kEol = QStringLiteral("\r\n");

// Gives a table component the settings shared by both tables; the database name "REP" ties it to
// the DataBase component set up in SetUpComponents.
void SetUpTable(engine::TVelaTable& table, const std::string& tableName) {
  table.SetTableName(tableName);
  table.SetDatabaseName("REP");
  table.SetInMemory(false);
  table.SetAutoIndexes(false);
  table.CacheEnabled = true;
  table.BDELikeFilter = false;
}

}  // namespace

TFRepar::TFRepar(const QStringList& candidates, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FRepar"));
  setWindowTitle(QStringLiteral("Calendrier Ombrel - Réparation"));
  setFixedSize(290, 98);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  SetUpComponents();
  FormCreate(candidates);
}

void TFRepar::SetUpComponents() {
  DataBase.SetName("DataBase");
  DataBase.SetDatabaseName("REP");
  DataBase.SetSessionName("Default");
  DataBase.SetInMemory(false);
  DataBase.SetKeepConnection(false);
  SetUpTable(tableJour, "JOUR");
  SetUpTable(tableTACHE, "TACHE");
}

void TFRepar::FormCreate(const QStringList& candidates) {
  // This check comes before anything else, so no file is touched while the agenda may have the
  // database open; the form then stays idle.
  if (platform::InstanceChannel::Find(app::kMainWindowClass)) {
    app::ShowMessage(app::MessageKind::kWarning, kAgendaRunning);
    return;
  }
  // Find returns an empty text when no candidate is a file, so the message lists every place that
  // was looked at, such as the program folder path and then the data folder path.
  const QString path = DatabaseLocation::Find(candidates);
  if (path.isEmpty()) {
    app::ShowMessage(app::MessageKind::kInformation, kFileMissing + candidates.join(QStringLiteral("\n\r")));
    return;
  }
  // The path goes through the local file-name encoding before it reaches the engine, which takes a
  // std::string.
  DataBase.SetDatabaseFileName(QFile::encodeName(path).toStdString());
  DataBase.SetKeepConnection(false);
  Repair(path);
}

void TFRepar::Repair(const QString& path) {
  using agenda::AgendaSalvage;
  using agenda::SalvageMessages;
  // The hourglass lives through the salvage and the message box; leaving the scope, also by an
  // exception, ends it.
  app::HourglassCursor hourglass;
  const AgendaSalvage::Outcome outcome = AgendaSalvage::Run(DataBase);
  switch (outcome.result) {
    case AgendaSalvage::Result::kNothingLost:
      app::ShowMessage(app::MessageKind::kInformation, kRepairDone);
      return;
    // With losses, the message adds the counts of kept and lost records and where the copy of the
    // damaged file was kept.
    case AgendaSalvage::Result::kLosses:
      app::ShowMessage(app::MessageKind::kWarning,
                       QStringLiteral("La réparation de la base est terminée, mais tout n'a pas pu être récupéré.") +
                           kEol + SalvageMessages::Counts(outcome) + kEol + SalvageMessages::KeptCopy(outcome));
      return;
    // kNotAnAgenda still names the kept copy, kNotStarted leaves its wording to SalvageMessages,
    // and kFailed says the file was left unchanged.
    case AgendaSalvage::Result::kNotAnAgenda:
      app::ShowMessage(app::MessageKind::kError,
                       kRepairFailed + kEol +
                           QStringLiteral("Le fichier %1 ne contient aucun agenda lisible : rien n'a pu en être récupéré.")
                               .arg(QDir::toNativeSeparators(path)) +
                           kEol + SalvageMessages::KeptCopy(outcome));
      return;
    case AgendaSalvage::Result::kNotStarted:
      app::ShowMessage(app::MessageKind::kError, kRepairFailed + kEol + SalvageMessages::NotStarted(outcome, path));
      return;
    case AgendaSalvage::Result::kFailed:
      app::ShowMessage(app::MessageKind::kError,
                       kRepairFailed + kEol + QStringLiteral("Le fichier %1 n'a pas été modifié.")
                                                  .arg(QDir::toNativeSeparators(path)));
      return;
  }
}

}  // namespace ombrel::reparer
