#pragma once

#include <array>

#include "agenda/options_section.h"

class QCheckBox;
class QRadioButton;

namespace ombrel::agenda {

// "Général": the program's start ("Lancer au demarrage", realised as the
// session's autostart entry, and "Montrer au demarrage"), the desktop
// integration ("Bureau", "Montrer partiel si vide"), the alarm behaviours,
// "Créer les taches sans heure", the week days shown and the week start.
// A change of a week day or of the week start is previewed.
class TGeneralSection : public TOptionsSection {
  Q_OBJECT

 public:
  static constexpr int kTag = 330;

  explicit TGeneralSection(OptionsContext& context, QWidget* parent = nullptr);

  void Fill() override;
  // With the start-up items: when the automatic start box differs from
  // "Lancer au demarrage", the setting follows it and the autostart entry
  // named after the program's file is written (checked) or removed
  // (unchecked); errors there are ignored. Then "Montrer au demarrage".
  void Apply(bool withStartupItems) override;
  // The start-up boxes and both alarm boxes checked, "aucune" integration.
  void Reset() override;

  // Checks the seven week-day boxes (the month panel's reset does).
  void CheckAllWeekDays();

 private:
  QWidget* BuildStartGroup();
  QWidget* BuildDesktopGroup();
  QWidget* BuildBehaviourGroup();
  QWidget* BuildWeekGroup();
  void ApplyAutostart();

  QCheckBox* m_ckAutoStart = nullptr;
  QCheckBox* m_ckReduit = nullptr;
  QRadioButton* m_rbBureauNon = nullptr;
  QRadioButton* m_rbBureauJour = nullptr;
  QRadioButton* m_rbBureauMois = nullptr;
  QCheckBox* m_ckBureauPartielVide = nullptr;
  QCheckBox* m_ckAlarmeAnimation = nullptr;
  QCheckBox* m_ckAlarmeSonore = nullptr;
  QCheckBox* m_ckNoTime = nullptr;
  std::array<QCheckBox*, 7> m_ckPlngSem{};  // Monday .. Sunday
  QCheckBox* m_ckPlngDimanche = nullptr;
};

}  // namespace ombrel::agenda
