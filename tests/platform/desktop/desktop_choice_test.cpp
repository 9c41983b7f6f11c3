/*
 * Checks DesktopFor on values of XDG_CURRENT_DESKTOP: a colon-separated list is scanned for the
 * first name it knows, and a value it does not know still gives a Desktop object.
 */
#include "platform/desktop/desktop_choice.h"

#include <gtest/gtest.h>

namespace ombrel::platform {
namespace {

TEST(DesktopChoiceTest, TheFirstKnownNameOfXdgCurrentDesktopDecides) {
  // Matching ignores case (kde), Unity and ubuntu lead to the GNOME handling, and in Hyprland:KDE
  // the unknown first entry is skipped.
  const std::pair<const char*, const char*> cases[] = {
      {"GNOME", "GNOME"},          {"ubuntu:GNOME", "GNOME"},   {"Budgie:GNOME", "GNOME"},
      {"Unity", "GNOME"},          {"X-Cinnamon", "Cinnamon"},  {"MATE", "MATE"},
      {"KDE", "KDE Plasma"},       {"kde", "KDE Plasma"},       {"XFCE", "Xfce"},
      {"Hyprland:KDE", "KDE Plasma"},
  };
  for (const auto& [value, name] : cases) {
    const std::unique_ptr<Desktop> desktop = DesktopFor(value);
    EXPECT_TRUE(desktop->Known()) << value;
    EXPECT_EQ(desktop->Name(), name) << value;
  }
  // An unknown value, the empty string included, gives a Desktop that keeps the raw value as its
  // name and has no wallpaper places.
  for (const char* value : {"", "Hyprland", "sway", "LXQt"}) {
    const std::unique_ptr<Desktop> desktop = DesktopFor(value);
    EXPECT_FALSE(desktop->Known()) << value;
    EXPECT_EQ(desktop->Name(), value);
    EXPECT_TRUE(desktop->Wallpaper().empty());
  }
}

}  // namespace
}  // namespace ombrel::platform
