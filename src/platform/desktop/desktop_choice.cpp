/*
 * Maps an XDG_CURRENT_DESKTOP value to a Desktop. DesktopFor passes each colon-separated name to
 * DesktopNamed in order and keeps the first match, or else an UnknownDesktop holding the raw
 * value. SessionDesktop reads the variable, using an empty string when it is unset.
 */
#include "platform/desktop/desktop_choice.h"

#include <QString>
#include <QStringList>
#include <cstdlib>

#include "platform/desktop/gsettings_desktop.h"
#include "platform/desktop/plasma_desktop.h"
#include "platform/desktop/xfce_desktop.h"

namespace ombrel::platform {
namespace {

std::unique_ptr<Desktop> DesktopNamed(const QString& name) {
  // Trimmed and upper-cased, so " xfce " matches like "XFCE".
  const QString n = name.trimmed().toUpper();
  if (n == QStringLiteral("KDE")) return std::make_unique<PlasmaDesktop>();
  if (n == QStringLiteral("XFCE")) return std::make_unique<XfceDesktop>();
  if (n == QStringLiteral("X-CINNAMON") || n == QStringLiteral("CINNAMON"))
    return std::make_unique<GSettingsDesktop>(GSettingsDesktop::Cinnamon());
  if (n == QStringLiteral("MATE")) return std::make_unique<GSettingsDesktop>(GSettingsDesktop::Mate());
  static const QStringList kGnomeLike = {QStringLiteral("GNOME"),  QStringLiteral("GNOME-CLASSIC"),
                                         QStringLiteral("GNOME-FLASHBACK"), QStringLiteral("UNITY"),
                                         QStringLiteral("BUDGIE"), QStringLiteral("PANTHEON")};
  if (kGnomeLike.contains(n)) return std::make_unique<GSettingsDesktop>(GSettingsDesktop::Gnome());
  // nullptr makes DesktopFor try the next name.
  return nullptr;
}

}  // namespace

std::unique_ptr<Desktop> DesktopFor(const std::string& xdgCurrentDesktop) {
  // Example: "ubuntu:GNOME" tries "ubuntu", which matches nothing, then "GNOME", which yields the
  // GNOME schema. An empty value splits into one empty name and ends as UnknownDesktop.
  for (const QString& name : QString::fromStdString(xdgCurrentDesktop).split(QLatin1Char(':'))) {
    if (std::unique_ptr<Desktop> desktop = DesktopNamed(name)) return desktop;
  }
  return std::make_unique<UnknownDesktop>(xdgCurrentDesktop);
}

std::unique_ptr<Desktop> SessionDesktop() {
  const char* value = std::getenv("XDG_CURRENT_DESKTOP");
  return DesktopFor(value != nullptr ? value : "");
}

}  // namespace ombrel::platform
