/*
 * Looks up the "FileVersion" entry among the version strings read from the executable at
 * ProgramPath(), and returns it or an empty string.
 */
#include "app/file_version.h"

#include <QFile>

#include "app/process_state.h"
#include "platform/version_strings.h"

namespace ombrel::app {

QString FileVersion() {
  const std::map<std::string, std::string> strings =
      platform::ReadVersionStrings(QFile::encodeName(ProgramPath()).toStdString());
  const auto found = strings.find("FileVersion");
  return found == strings.end() ? QString() : QString::fromStdString(found->second);
}

}  // namespace ombrel::app
