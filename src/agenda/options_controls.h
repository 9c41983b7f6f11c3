#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace ombrel::agenda {

// The plain controls of the preferences dialog, named as the dialog's
// controls are (the name is the object name), with their hint. Hints keep
// their texts; their line breaks ("\r\n") show as line breaks.
QCheckBox* NamedCheckBox(const QString& name, const QString& caption, const QString& hint = {});
QRadioButton* NamedRadioButton(const QString& name, const QString& caption, const QString& hint = {});
QGroupBox* NamedGroupBox(const QString& name, const QString& title);

}  // namespace ombrel::agenda
