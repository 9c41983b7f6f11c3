#pragma once

#include <string>

namespace ombrel::test {

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder, pins
// the time zone and the locale, so that no test touches the user's files.
// Called once by the test mains before any test runs.
void IsolateEnvironment();

// The temporary root made by IsolateEnvironment().
const std::string& IsolatedRoot();

}  // namespace ombrel::test
