// Linked into every program of a sanitizer build. The shared libraries' constructors run before the
// program's own: what they allocate there is the one-time start-up of the libraries, which they keep
// for the whole process, and the leak checker does not count it. GLib's table of quarks is one: its
// first block is made by GLib's constructor and left behind when the table grows. Everything that is
// allocated later, GLib and GStreamer objects included, is checked as usual.
#include <sanitizer/lsan_interface.h>

namespace {

void ignoreLibraryStartUp() { __lsan_disable(); }

// Runs before the constructors of the shared libraries (an executable's pre-initialisers run first).
__attribute__((section(".preinit_array"), used)) void (*const beforeLibraries)() = ignoreLibraryStartUp;

// The program's first constructor: the libraries' constructors have run.
__attribute__((constructor(101))) void checkFromHereOn() { __lsan_enable(); }

} // namespace

// libdbus, which a desktop run loads (through SDL and PulseAudio, for the session bus), sets up its
// connection and thread state once, after start-up, and keeps it for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
