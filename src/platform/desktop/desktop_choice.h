#pragma once

#include <memory>
#include <string>

#include "platform/desktop.h"

namespace ombrel::platform {

// The desktop named by an XDG_CURRENT_DESKTOP value: a colon-separated list
// of names, most specific first ("ubuntu:GNOME", "X-Cinnamon", "KDE",
// "XFCE"). The first name of a known family decides, without regard to
// case: KDE Plasma; Xfce; Cinnamon; MATE; GNOME and the desktops built on
// its settings (Unity, Budgie, Pantheon, GNOME-Flashback, ...). Anything
// else, or an empty value, is an UnknownDesktop carrying the value.
std::unique_ptr<Desktop> DesktopFor(const std::string& xdgCurrentDesktop);

// DesktopFor the session's XDG_CURRENT_DESKTOP.
std::unique_ptr<Desktop> SessionDesktop();

}  // namespace ombrel::platform
