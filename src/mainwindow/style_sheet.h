#pragma once

#include "app/style_sheet.h"

namespace ombrel::mainwindow {

using app::SetStyleSheetOnce;

}  // namespace ombrel::mainwindow
