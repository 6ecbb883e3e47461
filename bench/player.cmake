# The bare GStreamer side uses the libraries of the real media engine.
target_link_libraries(player PRIVATE Platform KeloServiceLib PkgConfig::GSTREAMER)
target_compile_definitions(player PRIVATE ZORVETTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
