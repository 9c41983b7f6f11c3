#include "agenda/options_month_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "agenda/colour_swatch.h"
#include "agenda/options_controls.h"
#include "agenda/size_list.h"
#include "app/settings.h"

namespace ombrel::agenda {
namespace {

const QString kFrameHint = QStringLiteral(
    "Attention : La visibilité du contour des cases \r\ndépendra de l'image choisie en arrière-plan");
const QString kMarkedFrameHint = QStringLiteral(
    "Le contour de la case du jour est renforcé\r\net peut être mis en évidence par une "
    "couleurs\r\ndifférente");

struct FillMode {
  const char* name;
  const char* caption;
};
constexpr FillMode kFillModes[5] = {
    {"rbPlngIntTrsp", "cases transparentes"},
    {"rbPlngIntAuj", "colorer uniquement aujourd'hui"},
    {"rbPlngIntOcc", "colorer les cases occupées"},
    {"rbPlngIntOccAuj", "colorer les cases occupées && aujourdhui"},  // "&&" shows one "&"
    {"rbPlngIntAll", "colorer toutes les cases"},
};

QHBoxLayout* SizeRow(QWidget* list, const QString& caption) {
  auto* row = new QHBoxLayout;
  row->addWidget(list);
  row->addWidget(new QLabel(caption), 1);
  return row;
}

}  // namespace

TMonthPanelSection::TMonthPanelSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panMois"), QStringLiteral("Panneau \"mois\""), kTag, parent) {
  auto* left = new QVBoxLayout;
  left->addWidget(BuildFrameGroup());
  left->addWidget(BuildTextGroup());
  left->addStretch(1);
  auto* layout = new QHBoxLayout(body());
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addLayout(left, 1);
  layout->addWidget(BuildInsideGroup(), 1, Qt::AlignTop);

  connect(m_ckPlngBordInv, &QCheckBox::clicked, this, &TMonthPanelSection::previewRequested);
  for (QRadioButton* mode : m_rbPlngInt)
    connect(mode, &QRadioButton::clicked, this, &TMonthPanelSection::previewRequested);
  connect(m_cbPlngSizeInt, &TSizeList::activated, this, &TMonthPanelSection::previewRequested);
  connect(m_cbPlngSize, &TSizeList::activated, this, &TMonthPanelSection::previewRequested);
}

QWidget* TMonthPanelSection::BuildFrameGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbBordure"), QStringLiteral("Bordure des cases"));
  m_ckPlngBordInv =
      NamedCheckBox(QStringLiteral("ckPlngBordInv"), QStringLiteral("Toujours visible (couleur indéfinie)"));
  m_csPlngCoulBord = Swatch(QStringLiteral("csPlngCoulBord"), QStringLiteral("Couleur"), kFrameHint);
  m_csPlngCoulBordAuj = Swatch(QStringLiteral("csPlngCoulBordAuj"),
                               QStringLiteral("Couleur pour \"aujoud'hui\""), kMarkedFrameHint);
  m_csPlngCoulBordVac = Swatch(QStringLiteral("csPlngCoulBordVac"),
                               QStringLiteral("Couleur pour \"vacances\""), kMarkedFrameHint);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_ckPlngBordInv);
  for (TColourSwatch* swatch : {m_csPlngCoulBord, m_csPlngCoulBordAuj, m_csPlngCoulBordVac})
    layout->addWidget(swatch);
  return group;
}

QWidget* TMonthPanelSection::BuildInsideGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbInterieur"), QStringLiteral("Intérieur des cases"));
  auto* modes = new QButtonGroup(group);
  auto* layout = new QVBoxLayout(group);
  for (int mode = 0; mode < 5; ++mode) {
    m_rbPlngInt[mode] = NamedRadioButton(QString::fromLatin1(kFillModes[mode].name),
                                         QString::fromUtf8(kFillModes[mode].caption));
    modes->addButton(m_rbPlngInt[mode], mode);
    layout->addWidget(m_rbPlngInt[mode]);
  }
  m_csPlngCoulFond = Swatch(QStringLiteral("csPlngCoulFond"), QStringLiteral("Couleur de fond"));
  m_csPlngCoulFondVac =
      Swatch(QStringLiteral("csPlngCoulFondVac"), QStringLiteral("Couleur pour \"vacances\""));
  m_csPlngCoulFondAuj =
      Swatch(QStringLiteral("csPlngCoulFondAuj"), QStringLiteral("Couleur pour \"aujourd'hui\""));
  m_cbPlngSizeInt = new TSizeList(QStringLiteral("cbPlngSizeInt"));
  for (TColourSwatch* swatch : {m_csPlngCoulFond, m_csPlngCoulFondVac, m_csPlngCoulFondAuj})
    layout->addWidget(swatch);
  layout->addLayout(SizeRow(m_cbPlngSizeInt, QStringLiteral("Taille du texte")));
  return group;
}

QWidget* TMonthPanelSection::BuildTextGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbTexte"), QStringLiteral("Couleurs du texte"));
  m_csPlngCoulDate = Swatch(QStringLiteral("csPlngCoulDate"), QStringLiteral("Dates et éphéméride"));
  m_csPlngCoulDateFer = Swatch(QStringLiteral("csPlngCoulDateFer"), QStringLiteral("Dimanche et fériés"));
  m_csPlngCoulTexte = Swatch(QStringLiteral("csPlngCoulTexte"), QStringLiteral("Tâches"));
  m_cbPlngSize = new TSizeList(QStringLiteral("cbPlngSize"));
  auto* layout = new QVBoxLayout(group);
  for (TColourSwatch* swatch : {m_csPlngCoulDate, m_csPlngCoulDateFer, m_csPlngCoulTexte})
    layout->addWidget(swatch);
  layout->addLayout(SizeRow(m_cbPlngSize, QStringLiteral("Taille des légendes")));
  return group;
}

TColourSwatch* TMonthPanelSection::Swatch(const QString& name, const QString& caption, const QString& hint) {
  auto* swatch = new TColourSwatch(context().pickers, name, caption, hint);
  connect(swatch, &TColourSwatch::chosen, this, &TMonthPanelSection::previewRequested);
  return swatch;
}

void TMonthPanelSection::Fill() {
  const app::Settings& s = context().settings;
  m_ckPlngBordInv->setChecked(s.couleursInversees);
  m_csPlngCoulBord->setValue(s.planningCouleurBord);
  m_csPlngCoulBordAuj->setValue(s.planningCouleurBordAujourdhui);
  m_csPlngCoulBordVac->setValue(s.planningCouleurBordVacances);
  const int mode = s.modeTransparenceCases;
  m_rbPlngInt[mode >= 0 && mode <= 3 ? mode : 4]->setChecked(true);
  m_csPlngCoulFond->setValue(s.planningCouleurFond);
  m_csPlngCoulFondVac->setValue(s.planningCouleurFondVacances);
  m_csPlngCoulFondAuj->setValue(s.planningCouleurFondAujourdhui);
  m_cbPlngSizeInt->SetSize(s.planningTaillePoliceInterieure);
  m_csPlngCoulDate->setValue(s.planningCouleurDate);
  m_csPlngCoulDateFer->setValue(s.planningCouleurDateFerie);
  m_csPlngCoulTexte->setValue(s.planningCouleurTexte);
  m_cbPlngSize->SetSize(s.planningTaillePolice);
}

void TMonthPanelSection::Apply(bool) {
  app::Settings& s = context().settings;
  s.couleursInversees = m_ckPlngBordInv->isChecked();
  s.planningCouleurBord = m_csPlngCoulBord->value();
  s.planningCouleurBordAujourdhui = m_csPlngCoulBordAuj->value();
  s.planningCouleurBordVacances = m_csPlngCoulBordVac->value();
  for (int mode = 0; mode < 5; ++mode)
    if (m_rbPlngInt[mode]->isChecked()) s.modeTransparenceCases = mode;
  s.planningCouleurFond = m_csPlngCoulFond->value();
  s.planningCouleurFondVacances = m_csPlngCoulFondVac->value();
  s.planningCouleurFondAujourdhui = m_csPlngCoulFondAuj->value();
  s.planningTaillePoliceInterieure = m_cbPlngSizeInt->Size();
  s.planningCouleurDate = m_csPlngCoulDate->value();
  s.planningCouleurDateFerie = m_csPlngCoulDateFer->value();
  s.planningCouleurTexte = m_csPlngCoulTexte->value();
  s.planningTaillePolice = m_cbPlngSize->Size();
}

void TMonthPanelSection::Reset() {
  m_ckPlngBordInv->setChecked(false);
  m_csPlngCoulBord->setValue(0x00FFFFFF);     // white
  m_csPlngCoulBordAuj->setValue(0x000000FF);  // red
  m_csPlngCoulBordVac->setValue(0x0000FF00);  // lime
  m_rbPlngInt[kResetFillMode]->setChecked(true);
  m_csPlngCoulFond->setValue(app::kTooltipBackground);
  m_csPlngCoulFondVac->setValue(0x00D0E0D0);  // 13689040
  m_csPlngCoulFondAuj->setValue(0x0000FFFF);  // yellow
  m_csPlngCoulDate->setValue(0x00FFFFFF);     // white
  m_csPlngCoulDateFer->setValue(0x000000FF);  // red
  m_csPlngCoulTexte->setValue(0x00000000);    // black
}

}  // namespace ombrel::agenda
