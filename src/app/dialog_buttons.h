#pragma once

class QHBoxLayout;
class QPushButton;

namespace ombrel::app {

// The "Annuler" (btnAnnuler) and "Valider" (btnValider) buttons of the
// agenda's dialogs, at the right end of their row; Enter presses neither
// (each dialog says what Enter does).
struct CancelValidateButtons {
  QPushButton* annuler;
  QPushButton* valider;
  QHBoxLayout* row;  // for the dialog's layout to take
};
CancelValidateButtons MakeCancelValidateButtons();

}  // namespace ombrel::app
