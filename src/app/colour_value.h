#pragma once

#include <QColor>

#include "app/settings.h"

namespace ombrel::app {

// 0x00BBGGRR to a colour; a system colour reference 0x800000nn takes the
// matching colour of the application's palette (0x80000018, the tooltip
// background, is QPalette::ToolTipBase).
QColor ToQColor(ColourValue value);
// A colour to 0x00BBGGRR (alpha dropped).
ColourValue FromQColor(const QColor& colour);

}  // namespace ombrel::app
