target_link_libraries(kernel PRIVATE Platform)
