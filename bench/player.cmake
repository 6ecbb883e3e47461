target_link_libraries(player PRIVATE Platform KeloServiceLib)
target_compile_definitions(player PRIVATE ZORVETTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
