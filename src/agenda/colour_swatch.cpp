/*
 * A colour field made of a small button painted with the colour and a clickable caption. A click
 * on either runs Choose, which asks the picker dialogs for a colour and, unless cancelled, stores
 * it through setValue and emits chosen. setValue alone never emits chosen, so a value set from
 * code does not look like a user's choice.
 */
#include "agenda/colour_swatch.h"

#include <QHBoxLayout>
#include <QToolButton>

#include "agenda/click_label.h"
#include "agenda/picker_dialogs.h"
#include "app/colour_value.h"
#include "app/message_box.h"

namespace ombrel::agenda {

TColourSwatch::TColourSwatch(PickerDialogs& pickers, const QString& name, const QString& caption,
                             const QString& hint, QWidget* parent)
    : QWidget(parent), m_pickers(pickers) {
  setObjectName(name);
  m_box = new QToolButton;
  m_box->setObjectName(QStringLiteral("shCouleur"));
  m_box->setFixedSize(34, 18);
  m_caption = new TClickLabel(caption);
  if (!hint.isEmpty()) setToolTip(app::DisplayedText(hint));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_box);
  layout->addWidget(m_caption, 1);
  // Gives the box its style sheet before any caller sets a value.
  setValue(0);
  connect(m_box, &QToolButton::clicked, this, &TColourSwatch::Choose);
  connect(m_caption, &TClickLabel::clicked, this, &TColourSwatch::Choose);
}

void TColourSwatch::setValue(app::ColourValue value) {
  m_value = value;
  m_box->setStyleSheet(QStringLiteral("QToolButton { background-color: %1; border: 1px solid #808080; }")
                           .arg(app::ToQColor(value).name()));
}

void TColourSwatch::Choose() {
  const std::optional<QColor> colour = m_pickers.ChooseColour(app::ToQColor(m_value), window());
  if (!colour) return;
  setValue(app::FromQColor(*colour));
  emit chosen();
}

}  // namespace ombrel::agenda
