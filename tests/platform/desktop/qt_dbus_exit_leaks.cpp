// Qt's D-Bus connection manager runs its own thread; when the program ends
// while that thread still holds a connection request (the tests ask for
// buses that do not exist), the objects of the request are reported as
// leaked. They belong to Qt's shutdown, not to the desktop code: leaks
// allocated under Qt's D-Bus library are not reported, with whole stacks so
// that what Qt's core allocates on D-Bus's behalf is recognised as well.

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libQt6DBus.so\n";
}

extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
  return "fast_unwind_on_malloc=0";
}
