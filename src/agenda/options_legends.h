#pragma once

#include <array>

#include "agenda/options_section.h"
#include "app/settings.h"

namespace ombrel::agenda {

class TLegendRow;

// "Légende des tâches": the label ("Legende N") and the alarm sound
// ("Sonnerie N") of the twenty legends, in the order of the legend table.
// A play button plays its row's file, except while the dialog is being
// filled.
class TLegendsSection : public TOptionsSection {
  Q_OBJECT

 public:
  static constexpr int kTag = 380;

  explicit TLegendsSection(OptionsContext& context, QWidget* parent = nullptr);

  TLegendRow* row(int number) const { return m_rows[number - 1]; }

  void Fill() override;
  void Apply(bool withStartupItems) override;
  // Every sound becomes the data folder's "Ding Dong.wav"; labels stay.
  void Reset() override;

 private:
  void Play(const QString& path);

  std::array<TLegendRow*, app::kLegendCount> m_rows{};
};

}  // namespace ombrel::agenda
