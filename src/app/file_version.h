#pragma once

#include <QString>

namespace ombrel::app {

// The running program's file version: the "FileVersion" string of the
// version block of the executable at ProgramPath(); empty when it carries
// none.
QString FileVersion();

}  // namespace ombrel::app
