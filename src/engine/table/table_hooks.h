#pragma once

#include <functional>
#include <string>

namespace ombrel::engine {

// The ways table storage reaches the user, installed by the application.
// Without a handler the engine stays silent and goes on.
class TTableHooks {
 public:
  using MessageHandler = std::function<void(const std::string& message)>;

  // Shows the error box of a close whose flush failed.
  static void SetCloseErrorHandler(MessageHandler handler) { CloseError() = std::move(handler); }
  static void ReportCloseError(const std::string& message) {
    if (CloseError()) CloseError()(message);
  }

 private:
  static MessageHandler& CloseError() {
    static MessageHandler handler;
    return handler;
  }
};

}  // namespace ombrel::engine
