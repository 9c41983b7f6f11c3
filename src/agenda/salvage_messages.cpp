/*
 * Builds the French messages shown after an agenda salvage from the counts, sizes and copy path
 * held in an Outcome. Counts and KeptCopy are pieces that the start-up messages join with CRLF
 * line ends. NotStarted chooses between a lack-of-space text and a copy-failed text.
 */
#include "agenda/salvage_messages.h"

#include <QDir>
#include <QFileInfo>

namespace ombrel::agenda {
namespace {

// Every message joins its lines with CRLF.
const QString kEol = QStringLiteral("\r\n");

// Rounds up to whole megabytes of 2^20 bytes: 0 gives 0, 1 byte gives 1, 1048576 gives 1 and
// 1048577 gives 2.
QString Megabytes(long long bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

}  // namespace

QString SalvageMessages::Counts(const AgendaSalvage::Outcome& outcome) {
  return QStringLiteral("Tâches récupérées : %1, perdues : %2.").arg(outcome.taches.kept).arg(outcome.taches.lost) +
         kEol +
         QStringLiteral("Jours récupérés : %1, perdus : %2.").arg(outcome.jours.kept).arg(outcome.jours.lost);
}

QString SalvageMessages::KeptCopy(const AgendaSalvage::Outcome& outcome) {
  if (outcome.damagedCopy.isEmpty()) return {};
  return QStringLiteral("Le fichier endommagé est conservé sous le nom :") + kEol +
         QDir::toNativeSeparators(outcome.damagedCopy);
}

QString SalvageMessages::NotStarted(const AgendaSalvage::Outcome& outcome, const QString& path) {
  const QString file = QDir::toNativeSeparators(path);
  // The space text is chosen only when spaceFree is not negative and is below spaceNeeded.
  // Otherwise the message says the copy could not be written in the folder of path.
  if (outcome.spaceFree >= 0 && outcome.spaceFree < outcome.spaceNeeded) {
    return QStringLiteral("Le fichier %1 est endommagé et n'a pas été réparé : le disque n'a pas assez de place "
                          "pour garder une copie du fichier endommagé pendant la réparation (%2 Mo nécessaires, "
                          "%3 Mo libres). Rien n'a été modifié.")
               .arg(file, Megabytes(outcome.spaceNeeded), Megabytes(outcome.spaceFree)) +
           kEol + QStringLiteral("Libérez de la place sur le disque, puis recommencez.");
  }
  return QStringLiteral("Le fichier %1 est endommagé et n'a pas été réparé : une copie du fichier endommagé n'a pas "
                        "pu être écrite dans le dossier %2. Rien n'a été modifié.")
      .arg(file, QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
}

QString SalvageMessages::StartupLosses(const AgendaSalvage::Outcome& outcome) {
  const bool recordsLost = outcome.taches.lost > 0 || outcome.jours.lost > 0;
  // The opening sentence depends on whether any task or day was lost. With both lost counts at 0,
  // it only warns that some records may have been altered.
  const QString lead = recordsLost ? QStringLiteral("L'agenda était endommagé. Il a été réparé au démarrage, mais "
                                                    "des données ont été perdues.")
                                   : QStringLiteral("L'agenda était endommagé. Il a été réparé au démarrage ; "
                                                    "certaines tâches ou certains jours ont pu être altérés.");
  return lead + kEol + Counts(outcome) + kEol + KeptCopy(outcome);
}

QString SalvageMessages::StartupNotAnAgenda(const AgendaSalvage::Outcome& outcome, const QString& path) {
  return QStringLiteral("Le fichier de l'agenda ne contient aucun agenda lisible : rien n'a pu en être récupéré.") + kEol +
         QDir::toNativeSeparators(path) + kEol + KeptCopy(outcome) + kEol +
         QStringLiteral("Un agenda vide a été créé à sa place. Pour reprendre une sauvegarde de votre agenda, "
                        "utilisez \"Restaurer un agenda...\".");
}

}  // namespace ombrel::agenda
