/*
 * Gives the session's XDG folders through QStandardPaths behind the Folders interface, with
 * trailing slashes removed. One shared instance serves every caller.
 */
#include "platform/qt/folders.h"

#include <QStandardPaths>

namespace ombrel::platform {
namespace {

QString Location(QStandardPaths::StandardLocation location) {
  QString path = QStandardPaths::writableLocation(location);
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

class UserFolders : public Folders {
 public:
  QString Documents() const override { return Location(QStandardPaths::DocumentsLocation); }
  QString ApplicationData() const override { return Location(QStandardPaths::GenericDataLocation); }
  QString Desktop() const override { return Location(QStandardPaths::DesktopLocation); }
};

}  // namespace

const Folders& Folders::User() {
  static const UserFolders folders;
  return folders;
}

}  // namespace ombrel::platform
