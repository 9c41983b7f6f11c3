#pragma once

#include <QString>

namespace ombrel::app {

constexpr int kAgendaCopyBlockSize = 8192;

// Copies source to destination in blocks of 8192 bytes (see
// platform::CopyInBlocks); the copy keeps neither file date nor attributes.
// Throws AgendaError "Erreur à l'ouverture de <source>" when the source
// cannot be opened (nothing is created then), "Erreur à la création de
// <destination>" when the destination cannot be created, and "Erreur à la
// lecture de <source>" / "Erreur à l'écriture de <destination>" when a block
// cannot be read or written.
void CopyAgendaFile(const QString& source, const QString& destination);
// The same copy where the messages name shownDestination in place of
// destination: a copy made under a temporary name reports the file the user
// knows.
void CopyAgendaFile(const QString& source, const QString& destination, const QString& shownDestination);

// Copies source (as CopyAgendaFile, with the same errors) to a temporary
// file beside destination, destination + ".copie" (a stale one of an earlier
// attempt is replaced), and flushes it to disk, so that the caller can
// rename it into place once it is whole. Returns the temporary path; a
// partial copy is removed when the copy fails.
QString CopyAgendaFileBeside(const QString& source, const QString& destination);

}  // namespace ombrel::app
