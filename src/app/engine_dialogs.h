#pragma once

namespace ombrel::app {

// Installs the ways the storage engine reaches the user in a program with
// windows: the table password dialog, the index-building window and the
// error box of a table close whose flush failed. Both programs call it once
// their application object exists.
void InstallEngineDialogs();

}  // namespace ombrel::app
