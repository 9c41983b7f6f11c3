#pragma once

#include <QIcon>

namespace ombrel::mainwindow {

// The picture of the tray icon and of the window: a small calendar sheet
// drawn in code.
QIcon TrayPicture();

}  // namespace ombrel::mainwindow
