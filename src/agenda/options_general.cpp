/*
 * Builds the "Général" section from four group boxes, two by row: start-up, desktop integration,
 * behaviours and week days. Fill copies the settings into the boxes and radios and Apply copies
 * them back, the start-up items only when asked. Reset checks a few boxes and leaves the week
 * days, the week start and the no-time box alone. The autostart box is the one control with an
 * effect beyond the settings: ApplyAutostart writes or removes the session's autostart entry.
 * Week-day and week-start clicks ask for a preview.
 */
#include "agenda/options_general.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "agenda/click_label.h"
#include "agenda/options_controls.h"
#include "app/mini_html.h"
#include "app/process_state.h"
#include "app/settings.h"
#include "platform/autostart.h"

namespace ombrel::agenda {
namespace {

// Mini HTML caption, turned into rich text for a label beside the box, since a check box's own
// caption is plain text.
const QString kAutoStartCaption = QStringLiteral(
    "Démarrer automatiquement le Calendrier Ombrel en même temps que Windows<BR><I>Indispensable au "
    "fonctionnement des alertes !</I>");
const QString kReduitHint = QStringLiteral(
    "Le Calendrier ne sera pas visible au démarrage de Windows.\r\nVous pouvez l'afficher à tout moment en "
    "cliquant sur l'icone du bureau, ou sur celle qui se trouve à côté de l'horloge.");

struct WeekDay {
  const char* suffix;
  const char* caption;
};
// Suffix and caption of each day, Monday first; the suffix ends the box's object name, as in
// ckPlngSemLU, and the index matches afficherJour.
constexpr WeekDay kWeekDays[7] = {{"LU", "Lundi"},    {"MA", "Mardi"},  {"ME", "Mercredi"}, {"JE", "Jeudi"},
                                  {"VE", "Vendredi"}, {"SA", "Samedi"}, {"DI", "Dimanche"}};

}  // namespace

TGeneralSection::TGeneralSection(OptionsContext& context, QWidget* parent)
    : TOptionsSection(context, QStringLiteral("panGeneral"), QStringLiteral("Général"), kTag, parent) {
  // The groups in their order, two by row.
  auto* layout = new QGridLayout(body());
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(BuildStartGroup(), 0, 0);
  layout->addWidget(BuildDesktopGroup(), 0, 1);
  layout->addWidget(BuildBehaviourGroup(), 1, 0, Qt::AlignTop);
  layout->addWidget(BuildWeekGroup(), 1, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  // Only the user's clicks ask for a preview; Fill's setChecked does not.
  for (QCheckBox* day : m_ckPlngSem)
    connect(day, &QCheckBox::clicked, this, &TGeneralSection::previewRequested);
  connect(m_ckPlngDimanche, &QCheckBox::clicked, this, &TGeneralSection::previewRequested);
}

QWidget* TGeneralSection::BuildStartGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbDemarrage"), QStringLiteral("Démarrage"));
  // The box has no caption of its own; the label beside it carries the text.
  m_ckAutoStart = NamedCheckBox(QStringLiteral("ckAutoStart"), QString());
  auto* caption = new TClickLabel(app::MiniHtmlToRichText(kAutoStartCaption));
  caption->setObjectName(QStringLiteral("lbAutoStart"));
  caption->setTextFormat(Qt::RichText);
  caption->setWordWrap(true);
  // A click on the label clicks the box, as a caption would.
  connect(caption, &TClickLabel::clicked, m_ckAutoStart, &QCheckBox::click);
  m_ckReduit =
      NamedCheckBox(QStringLiteral("ckReduit"), QStringLiteral("Démarrer en mode réduit"), kReduitHint);

  auto* autoStart = new QHBoxLayout;
  autoStart->addWidget(m_ckAutoStart, 0, Qt::AlignTop);
  autoStart->addWidget(caption, 1);
  auto* layout = new QVBoxLayout(group);
  layout->addLayout(autoStart);
  layout->addWidget(m_ckReduit);
  return group;
}

QWidget* TGeneralSection::BuildDesktopGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbBureau"),
                                   QStringLiteral("Intégration de l'image du Calendrier au bureau"));
  m_rbBureauNon = NamedRadioButton(QStringLiteral("rbBureauNon"), QStringLiteral("aucune"));
  m_rbBureauJour = NamedRadioButton(
      QStringLiteral("rbBureauJour"), QStringLiteral("partielle (journée)"),
      QStringLiteral(
          "La photo est utilisée comme tâche de fond, et la liste des tâches du jour apparaît à droite"));
  m_rbBureauMois = NamedRadioButton(
      QStringLiteral("rbBureauMois"), QStringLiteral("complète (mois)"),
      QStringLiteral("L'image de votre calendrier est affichée en remplacement de votre image de bureau"));
  m_ckBureauPartielVide =
      NamedCheckBox(QStringLiteral("ckBureauPartielVide"), QStringLiteral("même si aucune tâche"));

  auto* partial = new QHBoxLayout;
  partial->addWidget(m_rbBureauJour);
  partial->addWidget(m_ckBureauPartielVide, 1);
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_rbBureauNon);
  layout->addLayout(partial);
  layout->addWidget(m_rbBureauMois);
  return group;
}

QWidget* TGeneralSection::BuildBehaviourGroup() {
  QGroupBox* group = NamedGroupBox(QStringLiteral("gbComportements"), QStringLiteral("Comportements"));
  m_ckAlarmeAnimation =
      NamedCheckBox(QStringLiteral("ckAlarmeAnimation"), QStringLiteral("Fenêtres d'alerte animées"));
  m_ckAlarmeSonore = NamedCheckBox(QStringLiteral("ckAlarmeSonore"), QStringLiteral("Alertes sonores"));
  m_ckNoTime = NamedCheckBox(QStringLiteral("ckNoTime"), QStringLiteral("Tâches sans heure par défaut"));
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(m_ckAlarmeAnimation);
  layout->addWidget(m_ckAlarmeSonore);
  layout->addWidget(m_ckNoTime);
  return group;
}

QWidget* TGeneralSection::BuildWeekGroup() {
  QGroupBox* group =
      NamedGroupBox(QStringLiteral("gbJours"), QStringLiteral("Jours de la semaine à afficher"));
  auto* layout = new QGridLayout(group);
  for (int day = 0; day < 7; ++day) {
    m_ckPlngSem[day] = NamedCheckBox(QStringLiteral("ckPlngSem") + QLatin1String(kWeekDays[day].suffix),
                                     QString::fromUtf8(kWeekDays[day].caption));
    // Four rows per column: Monday to Thursday fill column 0, Friday to Sunday column 1; Saturday,
    // day 5, lands in row 1, column 1.
    layout->addWidget(m_ckPlngSem[day], day % 4, day / 4);
  }
  m_ckPlngDimanche =
      NamedCheckBox(QStringLiteral("ckPlngDimanche"), QStringLiteral("La semaine commence le Dimanche"));
  // Row 4, spanning both columns, under the days.
  layout->addWidget(m_ckPlngDimanche, 4, 0, 1, 2);
  return group;
}

void TGeneralSection::Fill() {
  const app::Settings& s = context().settings;
  m_ckAutoStart->setChecked(s.lancerAuDemarrage);
  // The box says reduced while the setting says shown, hence the negation.
  m_ckReduit->setChecked(!s.montrerAuDemarrage);
  // 1 partial, 2 full, any other value none.
  switch (s.bureau) {
    case 1:
      m_rbBureauJour->setChecked(true);
      break;
    case 2:
      m_rbBureauMois->setChecked(true);
      break;
    default:
      m_rbBureauNon->setChecked(true);
  }
  m_ckBureauPartielVide->setChecked(s.montrerPartielSiVide);
  m_ckAlarmeAnimation->setChecked(s.alerteAnimee);
  m_ckAlarmeSonore->setChecked(s.alarmeSonore);
  m_ckNoTime->setChecked(s.creerLesTachesSansHeure);
  for (int day = 0; day < 7; ++day) m_ckPlngSem[day]->setChecked(s.afficherJour[day]);
  m_ckPlngDimanche->setChecked(s.semaineCommenceDimanche);
}

void TGeneralSection::Apply(bool withStartupItems) {
  app::Settings& s = context().settings;
  // Without the start-up items, lancerAuDemarrage, the autostart entry and montrerAuDemarrage keep
  // their values.
  if (withStartupItems) {
    ApplyAutostart();
    s.montrerAuDemarrage = !m_ckReduit->isChecked();
  }
  // The same codes Fill reads: 1 partial, 2 full, else 0.
  s.bureau = m_rbBureauJour->isChecked() ? 1 : m_rbBureauMois->isChecked() ? 2 : 0;
  s.montrerPartielSiVide = m_ckBureauPartielVide->isChecked();
  for (int day = 0; day < 7; ++day) s.afficherJour[day] = m_ckPlngSem[day]->isChecked();
  s.semaineCommenceDimanche = m_ckPlngDimanche->isChecked();
  s.alarmeSonore = m_ckAlarmeSonore->isChecked();
  s.alerteAnimee = m_ckAlarmeAnimation->isChecked();
  s.creerLesTachesSansHeure = m_ckNoTime->isChecked();
}

// The autostart entry changes only when the box was changed, so an entry
// the user made or removed by other means is otherwise left alone.
void TGeneralSection::ApplyAutostart() {
  app::Settings& s = context().settings;
  const bool checked = m_ckAutoStart->isChecked();
  // Example: box checked and setting already true, nothing is written; box checked and setting
  // false, the setting becomes true and the entry is written.
  if (checked == s.lancerAuDemarrage) return;
  // The setting follows the box before the entry is touched, so it keeps the box's state even when
  // writing the entry throws.
  s.lancerAuDemarrage = checked;
  const std::string name = app::AutostartName();
  try {
    if (checked)
      app::UserAutostart().Write(name, app::ProgramPath().toStdString());
    else
      app::UserAutostart().Remove(name);
  } catch (...) {
    // Not being started with the session is no reason to lose the other
    // preferences: the failure is left unsaid.
  }
}

// The week days, the week start, the partial-if-empty box and the no-time box keep their state.
void TGeneralSection::Reset() {
  m_ckAutoStart->setChecked(true);
  m_ckReduit->setChecked(true);
  m_rbBureauNon->setChecked(true);
  m_ckAlarmeAnimation->setChecked(true);
  m_ckAlarmeSonore->setChecked(true);
}

void TGeneralSection::CheckAllWeekDays() {
  for (QCheckBox* day : m_ckPlngSem) day->setChecked(true);
}

}  // namespace ombrel::agenda
