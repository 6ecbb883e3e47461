# zorvetta_library(NAME [FOLDERS folder...] [LINKS lib...] [TEST_LINKS lib...])
# One shared library from src/*.cpp with public headers in include/, and, when tests/*.cpp exist,
# one GoogleTest program <NAME>Tests registered with ctest. With FOLDERS, listed from the bottom up,
# the sources and headers are those of each folder's src/ and include/ instead (scripts/check-includes
# holds a folder to the headers of its own and of the folders below it). A library without sources
# yet is an interface target, so the libraries above it still link.
function(zorvetta_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LINKS;TEST_LINKS;EXTRA_SOURCES" ${ARGN})
  set(roots ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_FOLDERS)
    list(TRANSFORM ARG_FOLDERS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE roots)
  endif()
  set(sources ${ARG_EXTRA_SOURCES})
  set(includes)
  foreach(root ${roots})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/src/*.cpp)
    list(APPEND sources ${found})
    if(IS_DIRECTORY ${root}/include)
      list(APPEND includes ${root}/include)
    endif()
  endforeach()
  if(sources)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC ${includes})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${includes})
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
  endif()
  zorvetta_tests(${name}Tests ${CMAKE_CURRENT_SOURCE_DIR}/tests ${name} ${ARG_TEST_LINKS})
endfunction()

# zorvetta_tests(TARGET DIR libs... [WAITING FILTER]): a GoogleTest program from DIR/*.cpp, when
# there are any. The tests that FILTER (a GoogleTest filter) names may wait for a machine-wide
# resource before their own limit starts, which they keep themselves: ctest gives them an hour.
function(zorvetta_tests target dir)
  if(NOT ZORVETTA_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "WAITING" "" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${target} ${tests})
  zorvetta_leak_suppressions(${target})
  target_link_libraries(${target} PRIVATE ${ARG_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${dir})
  target_compile_definitions(${target} PRIVATE
    ZORVETTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZORVETTA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(ARG_WAITING)
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_WAITING}"
      PROPERTIES ENVIRONMENT "ZORVETTA_TEST=1")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_WAITING}"
      PROPERTIES ENVIRONMENT "ZORVETTA_TEST=1" TIMEOUT 3600)
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ZORVETTA_TEST=1")
  endif()
endfunction()

# zorvetta_leak_suppressions(TARGET): in a sanitizer build, the leak checker of the program (an
# executable) skips what the shared libraries allocate while they load, and nothing else.
function(zorvetta_leak_suppressions target)
  if(ZORVETTA_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp)
  endif()
endfunction()
