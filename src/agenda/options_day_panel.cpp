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
  QGroupBox* general =
      NamedGroupBox(QStringLiteral("gbCouleursGenerales"), QStringLiteral("Couleurs générales"));
  m_csListeCoulA = Swatch(QStringLiteral("csListeCoulA"), QStringLiteral("Titres, dates et bordures"));
  m_csListeCoulB = Swatch(QStringLiteral("csListeCoulB"), QStringLiteral("Boutons et encarts"));
  m_csListeCoulC = Swatch(QStringLiteral("csListeCoulC"), QStringLiteral("Ombres et grisés"));
  m_csListeCoulD = Swatch(QStringLiteral("csListeCoulD"), QStringLiteral("Arrière-plan"));
  auto* generalLayout = new QVBoxLayout(general);
  for (TColourSwatch* swatch : {m_csListeCoulA, m_csListeCoulB, m_csListeCoulC, m_csListeCoulD})
    generalLayout->addWidget(swatch);

  QGroupBox* list = NamedGroupBox(QStringLiteral("gbCouleursListe"), QStringLiteral("Couleurs de la liste"));
  m_csListeCoulTexte = Swatch(QStringLiteral("csListeCoulTexte"), QStringLiteral("Texte messages"));
  m_csListeCoulFerie = Swatch(QStringLiteral("csListeCoulFerie"), QStringLiteral("Dimanche et fériés"));
  m_csListeCoulFond = Swatch(QStringLiteral("csListeCoulFond"), QStringLiteral("Arrière-plan"));
  m_cbListeSize = new TSizeList(QStringLiteral("cbListeSize"));
  auto* size = new QHBoxLayout;
  size->addWidget(m_cbListeSize);
  size->addWidget(new QLabel(QStringLiteral("Taille des caractères")), 1);
  auto* listLayout = new QVBoxLayout(list);
  for (TColourSwatch* swatch : {m_csListeCoulTexte, m_csListeCoulFerie, m_csListeCoulFond})
    listLayout->addWidget(swatch);
  listLayout->addLayout(size);

  auto* layout = new QHBoxLayout(body());
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(general, 1, Qt::AlignTop);
  layout->addWidget(list, 1, Qt::AlignTop);
  connect(m_cbListeSize, &TSizeList::activated, this, &TDayPanelSection::previewRequested);
}

TColourSwatch* TDayPanelSection::Swatch(const QString& name, const QString& caption) {
  auto* swatch = new TColourSwatch(context().pickers, name, caption);
  connect(swatch, &TColourSwatch::chosen, this, &TDayPanelSection::previewRequested);
  return swatch;
}

void TDayPanelSection::Fill() {
  const app::Settings& s = context().settings;
  m_csListeCoulA->setValue(s.listeCouleurA);
  m_csListeCoulB->setValue(s.listeCouleurB);
  m_csListeCoulC->setValue(s.listeCouleurC);
  m_csListeCoulD->setValue(s.listeCouleurD);
  m_csListeCoulTexte->setValue(s.listeCouleurTexte);
  m_csListeCoulFerie->setValue(s.listeCouleurFerie);
  m_csListeCoulFond->setValue(s.listeCouleurFond);
  m_cbListeSize->SetSize(s.listeTaillePolice);
}

void TDayPanelSection::Apply(bool) {
  app::Settings& s = context().settings;
  s.listeCouleurA = m_csListeCoulA->value();
  s.listeCouleurB = m_csListeCoulB->value();
  s.listeCouleurC = m_csListeCoulC->value();
  s.listeCouleurD = m_csListeCoulD->value();
  s.listeCouleurTexte = m_csListeCoulTexte->value();
  s.listeCouleurFerie = m_csListeCoulFerie->value();
  s.listeCouleurFond = m_csListeCoulFond->value();
  s.listeTaillePolice = m_cbListeSize->Size();
}

void TDayPanelSection::Reset() {
  m_csListeCoulA->setValue(0x00FF8000);      // 16744448
  m_csListeCoulB->setValue(0x00FFE0CF);      // 16769231
  m_csListeCoulC->setValue(0x00C0C0C0);      // silver
  m_csListeCoulD->setValue(0x00FFFFFF);      // white
  m_csListeCoulTexte->setValue(0x00000000);  // black
  m_csListeCoulFerie->setValue(0x000000FF);  // red
  m_csListeCoulFond->setValue(0x00FFFFFF);   // white
}

}  // namespace ombrel::agenda
