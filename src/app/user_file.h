#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace ombrel::app {

// Writes a file the user named (an export, a picture, a PDF): write fills a
// temporary file beside it, which replaces the file only once it is whole
// and flushed to disk, so an error never leaves a half-written file in its
// place. write answers false when it could not write everything. Throws
// AgendaError "Erreur à la création de <path>" when the temporary file
// cannot be made, "Erreur à l'écriture de <path>" when writing or the
// replacement fails.
void WriteUserFile(const QString& path, const std::function<bool(QIODevice& device)>& write);
void WriteUserFile(const QString& path, const QByteArray& bytes);

}  // namespace ombrel::app
