# pugixml as the DOM to compare the reader with, the shared large response and the
# allocator state both sides run in.
find_package(pugixml REQUIRED)
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/LargeResponse.cpp
                               ${CMAKE_CURRENT_SOURCE_DIR}/support/SteadyHeap.cpp)
target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(${name} PRIVATE Bindings pugixml::pugixml)
