target_link_libraries(guide PRIVATE Framework Bindings Platform)
