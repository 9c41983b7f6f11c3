// The version block of OmbrelDesk (see platform/version_strings.h): its file
// version is the project's version, set once in the build.
[[gnu::used, gnu::section(".ombrel.version")]] extern const char kOmbrelDeskVersionBlock[] =
    "FileVersion\0" OMBREL_FILE_VERSION
    "\0"
    "FileDescription\0"
    "Agenda de bureau";
