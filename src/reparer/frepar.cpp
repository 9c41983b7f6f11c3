#include "reparer/frepar.h"

#include <QFileInfo>
#include <QFont>

#include "app/hourglass_cursor.h"
#include "app/message_box.h"
#include "app/program_identity.h"
#include "platform/qt/instance_channel.h"

namespace ombrel::reparer {
namespace {

const QString kDatabaseFile = QStringLiteral("Jours.edb");
const QString kAgendaRunning = QStringLiteral("Veuillez quitter le Calendrier Ombrel\n\ravant d'exécuter cet utilitaire");
const QString kFileMissing = QStringLiteral("Le fichier suivant est introuvable : \n\r");
const QString kRepairFailed = QStringLiteral("Echec de la réparation");
const QString kRepairDone = QStringLiteral("La réparation de la base a réussi.");

void SetUpTable(engine::TVelaTable& table, const std::string& tableName) {
  table.SetTableName(tableName);
  table.SetDatabaseName("REP");
  table.SetInMemory(false);
  table.SetAutoIndexes(false);
  table.CacheEnabled = true;
  table.BDELikeFilter = false;
}

}  // namespace

TFRepar::TFRepar(const QString& folder, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FRepar"));
  setWindowTitle(QStringLiteral("Calendrier Ombrel - Réparation"));
  setFixedSize(290, 98);
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  SetUpComponents();
  FormCreate(folder);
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

void TFRepar::FormCreate(const QString& folder) {
  if (platform::InstanceChannel::Find(app::kMainWindowClass)) {
    app::ShowMessage(app::MessageKind::kWarning, kAgendaRunning);
    return;
  }
  const QString path = folder.endsWith(u'/') ? folder + kDatabaseFile : folder + u'/' + kDatabaseFile;
  if (!QFileInfo(path).isFile()) {
    app::ShowMessage(app::MessageKind::kInformation, kFileMissing + path);
    return;
  }
  DataBase.SetDatabaseFileName(path.toStdString());
  DataBase.SetKeepConnection(false);
  Repair();
}

void TFRepar::Repair() {
  app::HourglassCursor hourglass;
  std::string log;
  if (!tableJour.RepairTable(log) || !tableTACHE.RepairTable(log)) {
    app::ShowMessage(app::MessageKind::kError, kRepairFailed);
    return;
  }
  if (DataBase.CompactDatabase(log)) {
    app::ShowMessage(app::MessageKind::kInformation, kRepairDone);
  } else {
    app::ShowMessage(app::MessageKind::kError, kRepairFailed);
  }
}

}  // namespace ombrel::reparer
