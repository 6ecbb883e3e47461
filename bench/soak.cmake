# The whole program in-process (its main window and start-up) against the test service.
target_link_libraries(soak PRIVATE ZorvettaProgram KeloServiceLib)
