#pragma once

namespace ombrel::app {

// Shows the hourglass cursor for the life of the object; the previous cursor
// comes back when the scope ends, also through an exception.
class HourglassCursor {
 public:
  HourglassCursor();
  ~HourglassCursor();
  HourglassCursor(const HourglassCursor&) = delete;
  HourglassCursor& operator=(const HourglassCursor&) = delete;
};

}  // namespace ombrel::app
