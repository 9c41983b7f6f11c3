#include "app/stand_in_fonts.h"

#include <QFile>
#include <QFontDatabase>

namespace ombrel::app {

bool RegisterStandInFonts() {
  static const char* const kFolders[] = {"/usr/share/wine/fonts", "/usr/share/fonts/truetype/wine"};
  bool found = false;
  for (const char* folder : kFolders) {
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
      const QString path = QString::fromLatin1(folder) + u'/' + QString::fromLatin1(file);
      if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) found = true;
    }
    if (found) return true;
  }
  return false;
}

}  // namespace ombrel::app
