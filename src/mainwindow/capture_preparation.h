#pragma once

#include <functional>
#include <optional>

#include "app/hourglass_cursor.h"

namespace ombrel::mainwindow {

class TCaptureWindow;

// The window made ready for its picture for the life of the object.
// Preparation: the full-screen layout when the left panel is shown,
// "Agrandir" when the window is in its normal state, the floating panels
// and the "Agrandir" and reduce buttons hidden, the grid repainted, the
// hourglass cursor. Finishing, when the object goes (also through an
// error): the normal cursor, the buttons shown again, and the normal layout
// back when the left panel was shown. The window stays on the whole screen.
class TCapturePreparation {
 public:
  explicit TCapturePreparation(TCaptureWindow& window);
  ~TCapturePreparation();
  TCapturePreparation(const TCapturePreparation&) = delete;
  TCapturePreparation& operator=(const TCapturePreparation&) = delete;

  // Runs work with the normal cursor (a dialog the user answers).
  void WithNormalCursor(const std::function<void()>& work);

 private:
  void Prepare();
  void Finish();

  TCaptureWindow& m_window;
  bool m_leftPanelWasShown = false;
  std::optional<app::HourglassCursor> m_hourglass;
};

}  // namespace ombrel::mainwindow
