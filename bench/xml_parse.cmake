# The parsers compared with XmlParser, the shared large response and the
# allocator state both sides run in.
find_package(PkgConfig REQUIRED)
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
find_package(pugixml REQUIRED)
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/LargeResponse.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/support/SteadyHeap.cpp)
target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(${name} PRIVATE Bindings PkgConfig::EXPAT PkgConfig::LIBXML2 pugixml::pugixml)
