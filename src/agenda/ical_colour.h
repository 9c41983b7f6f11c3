#pragma once

#include <QString>
#include <optional>

#include "app/settings.h"

namespace ombrel::agenda {

// The task colours in iCalendar files. The COLOR property (RFC 7986) holds
// a CSS3 colour name, which most agendas show; the twenty legends are far
// enough apart that each one's nearest name leads back to it, so a task
// keeps its legend through an export and an import.

// The CSS3 colour name nearest to colour (the colour of a system colour
// reference is the palette's).
QString IcalColourName(app::ColourValue colour);
// The legend colour nearest to a COLOR value, a CSS3 name or "#rrggbb";
// nothing when the value names no colour.
std::optional<app::ColourValue> LegendOfIcalColour(const QString& value);

}  // namespace ombrel::agenda
