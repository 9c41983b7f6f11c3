/*
 * Binds each swatch to a Settings member pointer and a reset colour, so a section fills, applies
 * and resets all its colours with one call each.
 */
#include "agenda/swatch_set.h"

#include "agenda/colour_swatch.h"

namespace ombrel::agenda {

void SwatchSet::Add(TColourSwatch* swatch, app::ColourValue app::Settings::*setting, app::ColourValue reset) {
  // Only the swatch pointer is kept, and the bindings stay in the order they were added.
  m_bindings.push_back({swatch, setting, reset});
}

void SwatchSet::Fill(const app::Settings& settings) const {
  // The member pointer picks the bound colour field out of the given settings.
  for (const Binding& binding : m_bindings) binding.swatch->setValue(settings.*binding.setting);
}

void SwatchSet::Apply(app::Settings& settings) const {
  for (const Binding& binding : m_bindings) settings.*binding.setting = binding.swatch->value();
}

void SwatchSet::Reset() const {
  for (const Binding& binding : m_bindings) binding.swatch->setValue(binding.reset);
}

}  // namespace ombrel::agenda
