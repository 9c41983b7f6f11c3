/*
 * Hands a target to the desktop's open action, choosing between a URL and a local file path.
 */
#include "platform/qt/qt_shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace ombrel::platform {

bool QtShell::Open(const std::string& target) {
  const QString text = QString::fromStdString(target);
  const QUrl url(text);
  // Anything without a scheme of two or more letters counts as a file, including a one-letter
  // scheme such as in "C:/x".
  return QDesktopServices::openUrl(url.scheme().size() > 1 ? url : QUrl::fromLocalFile(text));
}

}  // namespace ombrel::platform
