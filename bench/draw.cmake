target_link_libraries(draw PRIVATE Platform)
