# pugixml as the DOM to compare the reader with, and the shared large response.
find_package(pugixml REQUIRED)
target_sources(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support/LargeResponse.cpp)
target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(${name} PRIVATE Bindings pugixml::pugixml)
