/*
 * Creates the two buttons and their row layout without parents; the dialog takes them over when it
 * adds the row to its own layout.
 */
#include "app/dialog_buttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ombrel::app {

CancelValidateButtons MakeCancelValidateButtons() {
  auto* annuler = new QPushButton(QStringLiteral("Annuler"));
  annuler->setObjectName(QStringLiteral("btnAnnuler"));
  auto* valider = new QPushButton(QStringLiteral("Valider"));
  valider->setObjectName(QStringLiteral("btnValider"));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (QPushButton* button : {annuler, valider}) {
    // With autoDefault off, Enter does not press whichever button has the focus.
    button->setAutoDefault(false);
    row->addWidget(button);
  }
  return {annuler, valider, row};
}

}  // namespace ombrel::app
