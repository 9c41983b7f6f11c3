#pragma once

#include <array>

#include "agenda/options_section.h"
#include "agenda/swatch_set.h"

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
  // A swatch of the section, previewed when chosen.
  TColourSwatch* Swatch(const QString& name, const QString& caption, app::ColourValue app::Settings::*setting,
                        app::ColourValue reset, const QString& hint = {});

  QCheckBox* m_ckPlngBordInv = nullptr;
  std::array<QRadioButton*, 5> m_rbPlngInt{};  // by "Mode transparence cases" 0 .. 4
  TSizeList* m_cbPlngSizeInt = nullptr;
  TSizeList* m_cbPlngSize = nullptr;
  SwatchSet m_swatches;
};

}  // namespace ombrel::agenda
