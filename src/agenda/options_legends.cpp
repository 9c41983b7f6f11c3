/*
 * Builds the legend section: a header row, then one TLegendRow per legend, numbered from 1, each
 * with a label and an alarm sound in the shared grid. Fill and Apply copy legende and sonnerie by
 * index, and a row's play request goes to Play.
 */
#include "agenda/options_legends.h"

#include <QGridLayout>
#include <QLabel>

#include "agenda/legend_row.h"
#include "app/legend.h"
#include "app/process_state.h"
#include "platform/sound.h"

namespace ombrel::agenda {

TLegendsSection::TLegendsSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panLegendes"), QStringLiteral("Légende des tâches"), kTag,
                      parent) {
  auto* grid = new QGridLayout(body());
  grid->setContentsMargins(8, 4, 8, 0);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel(QStringLiteral("Libellé")), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Alarme sonore")), 0, 2);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 3);
  for (int n = 1; n <= app::kLegendCount; ++n) {
    // Legend n sits in grid row n, under header row 0, with colour kLegendColours[n - 1].
    m_rows[n - 1] = new TLegendRow(context.pickers, n, app::kLegendColours[n - 1], *grid, n, this);
    connect(m_rows[n - 1], &TLegendRow::playRequested, this, &TLegendsSection::Play);
  }
}

void TLegendsSection::Fill() {
  const app::Settings& s = context().settings;
  for (int i = 0; i < app::kLegendCount; ++i) {
    m_rows[i]->setLabel(s.legende[i]);
    m_rows[i]->setSound(s.sonnerie[i]);
  }
}

void TLegendsSection::Apply(bool) {
  app::Settings& s = context().settings;
  for (int i = 0; i < app::kLegendCount; ++i) {
    s.legende[i] = m_rows[i]->label();
    s.sonnerie[i] = m_rows[i]->sound();
  }
}

void TLegendsSection::Reset() {
  // Only the sounds return to those of default settings made for the data folder; the labels stay.
  const app::Settings defaults = app::DefaultSettings(app::DataFolder());
  for (int i = 0; i < app::kLegendCount; ++i) m_rows[i]->setSound(defaults.sonnerie[i]);
}

void TLegendsSection::Play(const QString& path) {
  // No sound while the controls are being filled.
  if (context().filling) return;
  app::AlarmSound().Play(path.toStdString());
}

}  // namespace ombrel::agenda
