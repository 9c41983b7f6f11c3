#pragma once

#include <QString>

namespace ombrel::app {

// The agenda asks for its fonts by their Windows names.
inline const QString kTahoma = QStringLiteral("Tahoma");
inline const QString kCourierNew = QStringLiteral("Courier New");

// Makes the Tahoma of the Wine fonts (Debian fonts-wine, installed outside
// the system font path) known to the application. "Courier New" needs
// nothing: fontconfig maps it to its metric twin Liberation Mono
// (fonts-liberation2). Returns false when no Tahoma file was found; the
// platform's substitute is used then. Call once after the application object
// exists.
bool RegisterStandInFonts();

}  // namespace ombrel::app
