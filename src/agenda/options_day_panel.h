#pragma once

#include "agenda/options_section.h"
#include "agenda/swatch_set.h"

namespace ombrel::agenda {

class TColourSwatch;
class TSizeList;

// "Panneau "journée"": the left panel's colours ("Liste couleur A" to "D"),
// the task list's colours and font size. Every change is previewed.
class TDayPanelSection : public TOptionsSection {
  Q_OBJECT

 public:
  static constexpr int kTag = 170;

  explicit TDayPanelSection(OptionsContext& context, QWidget* parent = nullptr);

  void Fill() override;
  void Apply(bool withStartupItems) override;
  // The seven colours of the original theme; the size stays.
  void Reset() override;

 private:
  // A swatch of the section, previewed when chosen.
  TColourSwatch* Swatch(const QString& name, const QString& caption, app::ColourValue app::Settings::*setting,
                        app::ColourValue reset);

  SwatchSet m_swatches;
  TSizeList* m_cbListeSize = nullptr;
};

}  // namespace ombrel::agenda
