/*
 * Maps a task colour to its legend number, then to that legend's label or sound file in a Settings
 * object or in the run's current settings. The matching is exact on the colour value, so a colour
 * that differs slightly from a legend colour gets no legend.
 */
#include "app/legend.h"

#include "app/process_state.h"

namespace ombrel::app {

const std::array<ColourValue, kLegendCount> kLegendColours = {
    0x00FFFFFF, 0x00FFFF00, 0x00FF0000, 0x0000FF00, 0x00008000, 0x0000FFFF, 0x000080FF,
    0x000000FF, 0x00FF00FF, 0x00000080, 0x0087D0EF, 0x00C0C0C0, 0x00808080, 0x00000000,
    0x00A2A251, 0x00FF8000, 0x0041C0FE, 0x00C8BDE6, 0x007777FF, 0x00FF0080};

// Linear search from the first legend colour. The first equal entry wins and is returned 1-based,
// so the second table colour gives 2.
int LegendNumber(ColourValue colour) {
  for (int n = 1; n <= kLegendCount; ++n) {
    if (kLegendColours[n - 1] == colour) return n;
  }
  return 0;
}

QString LegendLabel(const Settings& settings, ColourValue colour) {
  const int n = LegendNumber(colour);
  // n - 1 turns the 1-based legend number back into the index of the settings arrays. A result of
  // 0 never reaches the array.
  return n == 0 ? QString() : settings.legende[n - 1];
}

QString LegendSound(const Settings& settings, ColourValue colour) {
  const int n = LegendNumber(colour);
  return n == 0 ? QString() : settings.sonnerie[n - 1];
}

QString LegendLabel(ColourValue colour) {
  // These overloads only forward to the Settings versions with CurrentSettings(), so both paths
  // return the same results.
  return LegendLabel(CurrentSettings(), colour);
}
QString LegendSound(ColourValue colour) {
  return LegendSound(CurrentSettings(), colour);
}

}  // namespace ombrel::app
