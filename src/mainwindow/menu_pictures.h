#pragma once

#include <QIcon>

namespace ombrel::mainwindow {

// The pictures of the Options menu's image list, drawn in code, 16 x 16:
// 0 preferences, 1 printing, 2 data, 3 stopping, 4 calendar, 5 task list,
// 6 backups, 7 picture, 8 task export, 9 saving, 10 restoring, 11 purging,
// 12 about, 13 holidays. Any other index gives an empty icon.
QIcon MenuPicture(int index);

}  // namespace ombrel::mainwindow
