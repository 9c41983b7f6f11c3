#pragma once

#include "platform/shell.h"

namespace ombrel::platform {

// The desktop's open action through QDesktopServices (xdg-open on Linux). A
// target with a scheme ("https://...", "mailto:...") opens as a URL, any
// other as a local file.
// REQUIRES: a Qt GUI application object exists; used on its thread only.
class QtShell : public Shell {
 public:
  bool Open(const std::string& target) override;
};

}  // namespace ombrel::platform
