/*
 * Maps colours both ways between the agenda's legend colours and iCalendar COLOR values by nearest
 * match in squared RGB distance. Export searches Qt's list of CSS3 names; import parses the value
 * and searches the legend table.
 */
#include "agenda/ical_colour.h"

#include <QColor>
#include <QStringList>
#include <limits>

#include "app/colour_value.h"
#include "app/legend.h"

namespace ombrel::agenda {
namespace {

// Squared distance in RGB space.
int Distance(const QColor& a, const QColor& b) {
  const int red = a.red() - b.red();
  const int green = a.green() - b.green();
  const int blue = a.blue() - b.blue();
  return red * red + green * green + blue * blue;
}

}  // namespace

QString IcalColourName(app::ColourValue colour) {
  const QColor wanted = app::ToQColor(colour);
  QString nearest;
  int best = std::numeric_limits<int>::max();
  for (const QString& name : QColor::colorNames()) {
    const QColor named = QColor::fromString(name);
    // Only fully opaque names can be picked, since the distance ignores alpha.
    if (named.alpha() != 255) continue;  // "transparent"
    const int distance = Distance(wanted, named);
    // Strict less-than keeps the first of equally near names in colorNames() order.
    if (distance < best) {
      best = distance;
      nearest = name;
    }
  }
  return nearest;
}

std::optional<app::ColourValue> LegendOfIcalColour(const QString& value) {
  const QColor wanted = QColor::fromString(value.trimmed());
  // Unknown names and malformed hex give an invalid QColor, hence nullopt rather than a legend.
  if (!wanted.isValid()) return std::nullopt;
  // Any valid colour beats the maximum on the first pass, so this seed only matters as a starting
  // value.
  app::ColourValue nearest = app::kLegendColours[0];
  int best = std::numeric_limits<int>::max();
  for (app::ColourValue legend : app::kLegendColours) {
    const int distance = Distance(wanted, app::ToQColor(legend));
    if (distance < best) {
      best = distance;
      nearest = legend;
    }
  }
  return nearest;
}

}  // namespace ombrel::agenda
