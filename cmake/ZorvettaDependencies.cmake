# Outside libraries. Only the Platform library (and build tools, tests and benchmarks) link them.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(OpenSSL REQUIRED)
# litehtml ships neither a pkg-config file nor a CMake package on Debian.
find_path(LITEHTML_INCLUDE_DIR litehtml.h PATH_SUFFIXES litehtml REQUIRED)
find_library(LITEHTML_LIBRARY litehtml REQUIRED)
add_library(litehtml::litehtml UNKNOWN IMPORTED)
set_target_properties(litehtml::litehtml PROPERTIES
  IMPORTED_LOCATION "${LITEHTML_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${LITEHTML_INCLUDE_DIR}")
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0)
pkg_check_modules(GSTRTSPSERVER REQUIRED IMPORTED_TARGET gstreamer-rtsp-server-1.0)
