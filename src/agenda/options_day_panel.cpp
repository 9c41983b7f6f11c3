/*
 * Builds the "journée" section: a group of four general colours and a group of three list colours
 * with the font size list, side by side. Swatch makes each swatch and hands it, the Settings
 * member it stands for and its reset colour to m_swatches, so Fill, Apply and Reset handle all
 * seven colours through that set, while the size is read and written beside it. Every colour
 * choice and every size activation asks for a preview.
 */
#include "agenda/options_day_panel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "agenda/colour_swatch.h"
#include "agenda/options_controls.h"
#include "agenda/size_list.h"
#include "app/settings.h"

namespace ombrel::agenda {

TDayPanelSection::TDayPanelSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panJournee"), QStringLiteral("Panneau \"journée\""), kTag,
                      parent) {
  using S = app::Settings;
  QGroupBox* general =
      NamedGroupBox(QStringLiteral("gbCouleursGenerales"), QStringLiteral("Couleurs générales"));
  auto* generalLayout = new QVBoxLayout(general);
  generalLayout->addWidget(Swatch(QStringLiteral("csListeCoulA"), QStringLiteral("Titres, dates et bordures"),
                                  &S::listeCouleurA, 0x00FF8000));  // 16744448
  generalLayout->addWidget(Swatch(QStringLiteral("csListeCoulB"), QStringLiteral("Boutons et encarts"),
                                  &S::listeCouleurB, 0x00FFE0CF));  // 16769231
  generalLayout->addWidget(Swatch(QStringLiteral("csListeCoulC"), QStringLiteral("Ombres et grisés"),
                                  &S::listeCouleurC, 0x00C0C0C0));  // silver
  generalLayout->addWidget(
      Swatch(QStringLiteral("csListeCoulD"), QStringLiteral("Arrière-plan"), &S::listeCouleurD, 0x00FFFFFF));

  QGroupBox* list = NamedGroupBox(QStringLiteral("gbCouleursListe"), QStringLiteral("Couleurs de la liste"));
  auto* listLayout = new QVBoxLayout(list);
  listLayout->addWidget(Swatch(QStringLiteral("csListeCoulTexte"), QStringLiteral("Texte messages"),
                               &S::listeCouleurTexte, 0x00000000));  // black
  listLayout->addWidget(Swatch(QStringLiteral("csListeCoulFerie"), QStringLiteral("Dimanche et fériés"),
                               &S::listeCouleurFerie, 0x000000FF));  // red
  listLayout->addWidget(Swatch(QStringLiteral("csListeCoulFond"), QStringLiteral("Arrière-plan"),
                               &S::listeCouleurFond, 0x00FFFFFF));  // white
  // The size list is not part of m_swatches: Fill and Apply handle listeTaillePolice themselves.
  m_cbListeSize = new TSizeList(QStringLiteral("cbListeSize"));
  auto* size = new QHBoxLayout;
  size->addWidget(m_cbListeSize);
  size->addWidget(new QLabel(QStringLiteral("Taille des caractères")), 1);
  listLayout->addLayout(size);

  auto* layout = new QHBoxLayout(body());
  layout->setContentsMargins(4, 4, 4, 0);
  // AlignTop keeps the shorter group at its own height instead of stretching it to the taller one.
  layout->addWidget(general, 1, Qt::AlignTop);
  layout->addWidget(list, 1, Qt::AlignTop);
  connect(m_cbListeSize, &TSizeList::activated, this, &TDayPanelSection::previewRequested);
}

TColourSwatch* TDayPanelSection::Swatch(const QString& name, const QString& caption,
                                        app::ColourValue app::Settings::*setting, app::ColourValue reset) {
  auto* swatch = new TColourSwatch(context().pickers, name, caption);
  // Registering here is what puts the swatch under Fill, Apply and Reset; a swatch made any other
  // way would be left out of all three.
  m_swatches.Add(swatch, setting, reset);
  connect(swatch, &TColourSwatch::chosen, this, &TDayPanelSection::previewRequested);
  return swatch;
}

void TDayPanelSection::Fill() {
  m_swatches.Fill(context().settings);
  m_cbListeSize->SetSize(context().settings.listeTaillePolice);
}

void TDayPanelSection::Apply(bool) {
  m_swatches.Apply(context().settings);
  // The size goes back to the settings next to the colours, not through the set.
  context().settings.listeTaillePolice = m_cbListeSize->Size();
}

void TDayPanelSection::Reset() {
  m_swatches.Reset();
}

}  // namespace ombrel::agenda
