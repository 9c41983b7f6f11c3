#pragma once

#include <QString>

namespace ombrel::agenda {

// Whether the file at path is an agenda this program can open: the
// container opens, and the tables JOUR and TACHE are in it with the
// agenda's fields and every record of both reads. The file is opened
// read-only and nothing is written to it. Never throws.
bool IsReadableAgenda(const QString& path);

}  // namespace ombrel::agenda
