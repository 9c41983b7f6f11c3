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

}  // namespace ombrel::app
