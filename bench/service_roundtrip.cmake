target_link_libraries(service_roundtrip PRIVATE Framework Screens Bindings Platform KeloServiceLib PkgConfig::CURL)
