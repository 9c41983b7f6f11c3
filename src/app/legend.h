#pragma once

#include <QString>
#include <array>

#include "app/settings.h"

namespace ombrel::app {

// The twenty task colours; legend N is kLegendColours[N - 1].
extern const std::array<ColourValue, kLegendCount> kLegendColours;

// 1..20 for a legend colour, 0 for any other colour.
int LegendNumber(ColourValue colour);

// The label ("Legende N") of the legend whose colour equals colour exactly;
// empty for any other colour.
QString LegendLabel(const Settings& settings, ColourValue colour);
// The sound file ("Sonnerie N") of that legend; empty for any other colour.
QString LegendSound(const Settings& settings, ColourValue colour);

// The same lookups in the settings object of the run.
QString LegendLabel(ColourValue colour);
QString LegendSound(ColourValue colour);

}  // namespace ombrel::app
