/*
 * Builds the "Panneau "mois"" section of the preferences dialog as three group boxes in a grid,
 * and moves its values to and from the settings. The constructor calls the three Build functions,
 * which create the controls and register each colour swatch in m_swatches through Swatch. Fill,
 * Apply and Reset handle the check box, the five fill-mode radio buttons and the two size lists
 * themselves, and pass the swatches on to the SwatchSet. Every control the user can change emits
 * previewRequested, wired in the constructor or in Swatch.
 */
#include "agenda/options_month_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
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

// Both hints break into lines at "\r\n". The frame hint goes to the plain frame colour, and the
// marked hint goes to the "aujourd'hui" and "vacances" frame colours.
const QString kFrameHint = QStringLiteral(
    "Attention : La visibilité du contour des cases \r\ndépendra de l'image choisie en arrière-plan");
const QString kMarkedFrameHint = QStringLiteral(
    "Le contour de la case du jour est renforcé\r\net peut être mis en évidence par une "
    "couleurs\r\ndifférente");

// The object name and caption of one fill-mode radio button. The name is read as Latin-1 and the
// caption as UTF-8, because only the captions hold accented letters.
struct FillMode {
  const char* name;
  const char* caption;
};
// Indexed by the "Mode transparence cases" value: the button at index i gets id i in the button
// group, and Apply writes i back.
constexpr FillMode kFillModes[5] = {
    {"rbPlngIntTrsp", "cases transparentes"},
    {"rbPlngIntAuj", "colorer uniquement aujourd'hui"},
    {"rbPlngIntOcc", "colorer les cases occupées"},
    {"rbPlngIntOccAuj", "colorer les cases occupées && aujourdhui"},  // "&&" shows one "&"
    {"rbPlngIntAll", "colorer toutes les cases"},
};

// The label takes the stretch, so the size list keeps its natural width at the left of the row.
QHBoxLayout* SizeRow(QWidget* list, const QString& caption) {
  auto* row = new QHBoxLayout;
  row->addWidget(list);
  row->addWidget(new QLabel(caption), 1);
  return row;
}

}  // namespace

TMonthPanelSection::TMonthPanelSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panMois"), QStringLiteral("Panneau \"mois\""), kTag, parent) {
  // The groups in their order: the frames, the inside (as high as the two
  // others) beside them, the texts under the frames.
  auto* layout = new QGridLayout(body());
  // There is no bottom margin because the section's open height already adds kBelowControls under
  // the controls.
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(BuildFrameGroup(), 0, 0);
  // The inside group spans rows 0 and 1 of column 1, and the equal column stretches give each
  // column half the width.
  layout->addWidget(BuildInsideGroup(), 0, 1, 2, 1, Qt::AlignTop);
  layout->addWidget(BuildTextGroup(), 1, 0, Qt::AlignTop);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  // Only user actions ask for a preview. Qt emits clicked and activated on user input, not on
  // setChecked or setCurrentIndex, so Fill and Reset change these controls without a preview.
  connect(m_ckPlngBordInv, &QCheckBox::clicked, this, &TMonthPanelSection::previewRequested);
  for (QRadioButton* mode : m_rbPlngInt)
    connect(mode, &QRadioButton::clicked, this, &TMonthPanelSection::previewRequested);
  connect(m_cbPlngSizeInt, &TSizeList::activated, this, &TMonthPanelSection::previewRequested);
  connect(m_cbPlngSize, &TSizeList::activated, this, &TMonthPanelSection::previewRequested);
}

QWidget* TMonthPanelSection::BuildFrameGroup() {
  using S = app::Settings;
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbBordure"), QStringLiteral("Bordure des cases"));
  m_ckPlngBordInv =
      NamedCheckBox(QStringLiteral("ckPlngBordInv"), QStringLiteral("Toujours visible (couleur indéfinie)"));
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_ckPlngBordInv);
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulBord"), QStringLiteral("Couleur"),
                           &S::planningCouleurBord, 0x00FFFFFF, kFrameHint));  // white
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulBordAuj"), QStringLiteral("Couleur pour \"aujoud'hui\""),
                           &S::planningCouleurBordAujourdhui, 0x000000FF, kMarkedFrameHint));  // red
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulBordVac"), QStringLiteral("Couleur pour \"vacances\""),
                           &S::planningCouleurBordVacances, 0x0000FF00, kMarkedFrameHint));  // lime
  return group;
}

QWidget* TMonthPanelSection::BuildInsideGroup() {
  using S = app::Settings;
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbInterieur"), QStringLiteral("Intérieur des cases"));
  // Parented to the group box, so it is deleted with it. It keeps the five buttons mutually
  // exclusive, so exactly one mode is checked once Fill has run.
  auto* modes = new QButtonGroup(group);
  auto* layout = new QVBoxLayout(group);
  for (int mode = 0; mode < 5; ++mode) {
    m_rbPlngInt[mode] = NamedRadioButton(QString::fromLatin1(kFillModes[mode].name),
                                         QString::fromUtf8(kFillModes[mode].caption));
    modes->addButton(m_rbPlngInt[mode], mode);
    layout->addWidget(m_rbPlngInt[mode]);
  }
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulFond"), QStringLiteral("Couleur de fond"),
                           &S::planningCouleurFond, app::kTooltipBackground));
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulFondVac"), QStringLiteral("Couleur pour \"vacances\""),
                           &S::planningCouleurFondVacances, 0x00D0E0D0));  // 13689040
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulFondAuj"),
                           QStringLiteral("Couleur pour \"aujourd'hui\""), &S::planningCouleurFondAujourdhui,
                           0x0000FFFF));  // yellow
  m_cbPlngSizeInt = new TSizeList(QStringLiteral("cbPlngSizeInt"));
  layout->addLayout(SizeRow(m_cbPlngSizeInt, QStringLiteral("Taille du texte")));
  return group;
}

QWidget* TMonthPanelSection::BuildTextGroup() {
  using S = app::Settings;
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbTexte"), QStringLiteral("Couleurs du texte"));
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulDate"), QStringLiteral("Dates et éphéméride"),
                           &S::planningCouleurDate, 0x00FFFFFF));  // white
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulDateFer"), QStringLiteral("Dimanche et fériés"),
                           &S::planningCouleurDateFerie, 0x000000FF));  // red
  layout->addWidget(Swatch(QStringLiteral("csPlngCoulTexte"), QStringLiteral("Tâches"),
                           &S::planningCouleurTexte,
                           0x00000000));  // black
  m_cbPlngSize = new TSizeList(QStringLiteral("cbPlngSize"));
  layout->addLayout(SizeRow(m_cbPlngSize, QStringLiteral("Taille des légendes")));
  return group;
}

// Registers the swatch with its setting and reset colour in m_swatches, in call order, and
// connects its chosen signal to the preview.
TColourSwatch* TMonthPanelSection::Swatch(const QString& name, const QString& caption,
                                          app::ColourValue app::Settings::*setting, app::ColourValue reset,
                                          const QString& hint) {
  auto* swatch = new TColourSwatch(context().pickers, name, caption, hint);
  m_swatches.Add(swatch, setting, reset);
  connect(swatch, &TColourSwatch::chosen, this, &TMonthPanelSection::previewRequested);
  return swatch;
}

void TMonthPanelSection::Fill() {
  const app::Settings& s = context().settings;
  m_ckPlngBordInv->setChecked(s.couleursInversees);
  const int mode = s.modeTransparenceCases;
  // Values 0 to 3 select their own button. Any other value, negative or above 4 included, checks
  // index 4, "colorer toutes les cases".
  m_rbPlngInt[mode >= 0 && mode <= 3 ? mode : 4]->setChecked(true);
  m_cbPlngSizeInt->SetSize(s.planningTaillePoliceInterieure);
  m_cbPlngSize->SetSize(s.planningTaillePolice);
  m_swatches.Fill(s);
}

void TMonthPanelSection::Apply(bool) {
  app::Settings& s = context().settings;
  s.couleursInversees = m_ckPlngBordInv->isChecked();
  // The checked button's index becomes the mode. If no button were checked, the setting would keep
  // its old value.
  for (int mode = 0; mode < 5; ++mode)
    if (m_rbPlngInt[mode]->isChecked()) s.modeTransparenceCases = mode;
  s.planningTaillePoliceInterieure = m_cbPlngSizeInt->Size();
  s.planningTaillePolice = m_cbPlngSize->Size();
  m_swatches.Apply(s);
}

// Both font sizes are left as they are.
void TMonthPanelSection::Reset() {
  m_ckPlngBordInv->setChecked(false);
  m_rbPlngInt[kResetFillMode]->setChecked(true);
  m_swatches.Reset();
}

}  // namespace ombrel::agenda
