// Linked into every program of a sanitizer build: allocations that GLib and GStreamer make once
// per process and keep until it ends are not leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgstreamer-1.0.so\n";
}
