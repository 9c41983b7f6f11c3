#pragma once

#include <vector>

#include "app/settings.h"

namespace ombrel::agenda {

class TColourSwatch;

// The colour swatches of a section, each bound to the colour setting it
// edits and to the colour its section's reset gives it.
class SwatchSet {
 public:
  void Add(TColourSwatch* swatch, app::ColourValue app::Settings::*setting, app::ColourValue reset);

  // Each swatch takes its setting's colour.
  void Fill(const app::Settings& settings) const;
  // Each setting takes its swatch's colour.
  void Apply(app::Settings& settings) const;
  // Each swatch takes its reset colour.
  void Reset() const;

 private:
  struct Binding {
    TColourSwatch* swatch;
    app::ColourValue app::Settings::*setting;
    app::ColourValue reset;
  };
  std::vector<Binding> m_bindings;
};

}  // namespace ombrel::agenda
