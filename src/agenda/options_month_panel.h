#pragma once

#include <array>

#include "agenda/options_section.h"

class QCheckBox;
class QRadioButton;

namespace ombrel::agenda {

class TColourSwatch;
class TSizeList;

// "Panneau "mois"": the day cells' frames ("Couleurs inversees" and three
// frame colours), which cells are filled ("Mode transparence cases") and
// with which colours, the task text size, and the colours and size of the
// dates. Every change is previewed.
class TMonthPanelSection : public TOptionsSection {
  Q_OBJECT

 public:
  static constexpr int kTag = 275;
  static constexpr int kResetFillMode = 2;  // "colorer les cases occupées"

  explicit TMonthPanelSection(OptionsContext& context, QWidget* parent = nullptr);

  void Fill() override;
  void Apply(bool withStartupItems) override;
  // The original frames, fill mode and colours; the sizes stay. (The dialog
  // also checks the seven week days.)
  void Reset() override;

 private:
  QWidget* BuildFrameGroup();
  QWidget* BuildInsideGroup();
  QWidget* BuildTextGroup();
  TColourSwatch* Swatch(const QString& name, const QString& caption, const QString& hint = {});

  QCheckBox* m_ckPlngBordInv = nullptr;
  TColourSwatch* m_csPlngCoulBord = nullptr;
  TColourSwatch* m_csPlngCoulBordAuj = nullptr;
  TColourSwatch* m_csPlngCoulBordVac = nullptr;
  std::array<QRadioButton*, 5> m_rbPlngInt{};  // by "Mode transparence cases" 0 .. 4
  TColourSwatch* m_csPlngCoulFond = nullptr;
  TColourSwatch* m_csPlngCoulFondVac = nullptr;
  TColourSwatch* m_csPlngCoulFondAuj = nullptr;
  TSizeList* m_cbPlngSizeInt = nullptr;
  TColourSwatch* m_csPlngCoulDate = nullptr;
  TColourSwatch* m_csPlngCoulDateFer = nullptr;
  TColourSwatch* m_csPlngCoulTexte = nullptr;
  TSizeList* m_cbPlngSize = nullptr;
};

}  // namespace ombrel::agenda
