#pragma once

#include <string>

namespace ombrel::platform {

// The desktop's "open" action: a web page in the browser, a "mailto:"
// address in the mail program, a document in its viewer.
class Shell {
 public:
  virtual ~Shell() = default;

  // Hands target (a URL, or an absolute file path) to the desktop and
  // returns whether the desktop took it; never throws.
  virtual bool Open(const std::string& target) = 0;
};

}  // namespace ombrel::platform
