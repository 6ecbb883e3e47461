# The zorvetta program and the empty-screen program run as child processes; the test service and
# the frame reading of the integration tests' child-process helpers, shared with them.
add_executable(startup-empty-screen ${CMAKE_CURRENT_SOURCE_DIR}/support/EmptyScreen.cpp)
target_link_libraries(startup-empty-screen PRIVATE Platform)
zorvetta_leak_suppressions(startup-empty-screen)
add_dependencies(${name} zorvetta startup-empty-screen)
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(${name} PRIVATE Platform KeloServiceLib PkgConfig::CURL)
target_compile_definitions(${name} PRIVATE ZORVETTA_PROGRAM="$<TARGET_FILE:zorvetta>"
                           EMPTY_SCREEN_PROGRAM="$<TARGET_FILE:startup-empty-screen>")
