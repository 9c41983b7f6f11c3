#pragma once

#include <QWidget>

#include "app/settings.h"

class QToolButton;

namespace ombrel::agenda {

class PickerDialogs;
class TClickLabel;

// A colour of the settings with its caption: a small box painted in the
// colour, and the caption beside it. A click on either opens the colour
// dialog on the colour; on OK the swatch takes the chosen colour and emits
// chosen(). The value keeps a system colour reference (0x800000nn) until
// the user picks another colour.
class TColourSwatch : public QWidget {
  Q_OBJECT

 public:
  // pickers must outlive the swatch.
  TColourSwatch(PickerDialogs& pickers, const QString& name, const QString& caption, const QString& hint = {},
                QWidget* parent = nullptr);

  app::ColourValue value() const { return m_value; }
  // Sets the colour without emitting chosen().
  void setValue(app::ColourValue value);

  QToolButton* box() const { return m_box; }
  TClickLabel* caption() const { return m_caption; }

  // What a click does: the colour dialog, and the new colour on OK.
  void Choose();

 signals:
  // The user chose a colour in the colour dialog.
  void chosen();

 private:
  PickerDialogs& m_pickers;
  app::ColourValue m_value = 0;
  QToolButton* m_box = nullptr;
  TClickLabel* m_caption = nullptr;
};

}  // namespace ombrel::agenda
