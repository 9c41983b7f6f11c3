#pragma once

#include <string>

namespace ombrel::test {

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder, pins
// the time zone and the locale, and cuts the way to the user's desktop
// settings and session bus, so that no test touches the user's files or
// wallpaper.
// Called once by the test mains before any test runs.
void IsolateEnvironment();

// The temporary root made by IsolateEnvironment().
const std::string& IsolatedRoot();

}  // namespace ombrel::test
