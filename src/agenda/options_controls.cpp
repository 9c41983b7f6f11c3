/*
 * Creates the preferences dialog's plain controls through one template: each gets its caption, its
 * object name and, for a non-empty hint only, a tooltip made by app::DisplayedText; group boxes
 * never get one.
 */
#include "agenda/options_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "app/message_box.h"

namespace ombrel::agenda {
namespace {

template <class Control>
Control* Named(const QString& name, const QString& caption, const QString& hint) {
  auto* control = new Control(caption);
  control->setObjectName(name);
  if (!hint.isEmpty()) control->setToolTip(app::DisplayedText(hint));
  return control;
}

}  // namespace

QCheckBox* NamedCheckBox(const QString& name, const QString& caption, const QString& hint) {
  return Named<QCheckBox>(name, caption, hint);
}

QRadioButton* NamedRadioButton(const QString& name, const QString& caption, const QString& hint) {
  return Named<QRadioButton>(name, caption, hint);
}

QGroupBox* NamedGroupBox(const QString& name, const QString& title) {
  return Named<QGroupBox>(name, title, {});
}

}  // namespace ombrel::agenda
