// Linked into every program of a sanitizer build: allocations that GLib and GStreamer make once
// per process and keep until it ends are not leaks, nor are libdbus's, which a desktop run loads
// (through SDL and PulseAudio, for the session bus) and which keeps its connection and thread
// set-up for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n"
           "leak:libdbus-1.so\n";
}
