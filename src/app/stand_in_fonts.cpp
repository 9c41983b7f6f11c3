#include "app/stand_in_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace ombrel::app {

// Only the regular Tahoma is registered. The Wine "Tahoma Bold" carries its
// bold weight in embedded bitmaps alone: its outlines, which anti-aliased
// drawing uses, have the regular weight, so bold text drawn with it looked
// regular. Without a bold face Qt emboldens the regular outlines itself.
bool RegisterStandInFonts() {
  static const char* const kFolders[] = {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/wine"};
  for (const char* folder : kFolders) {
    const QString path = QString::fromLatin1(folder) + QStringLiteral("/tahoma.ttf");
    if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) return true;
  }
  return false;
}

}  // namespace ombrel::app
