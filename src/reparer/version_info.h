#pragma once

#include <QString>

namespace ombrel::reparer {

// The program's version block. Linux executables carry none: main hands
// these to the application object (name, version, organisation).
inline const QString kFileDescription = QStringLiteral("Outils de réparation pour logiciel Calendrier Ombrel");
inline const QString kVersion = QStringLiteral("1.0.0.0");
inline const QString kCompanyName = QStringLiteral("TIVANE");
inline const QString kProgramName = QStringLiteral("Reparer");

}  // namespace ombrel::reparer
