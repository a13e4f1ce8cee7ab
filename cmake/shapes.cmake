# shapes_library(<target> [DEPS ...]): every .cpp below the calling folder,
# except tests/ and main.cpp, in one static library.
function(shapes_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/tests/")
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# shapes_tests(<target> [DEPS ...]): the GoogleTest files in tests/ of the
# calling folder as one test executable, registered with CTest.
function(shapes_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    SHAPES_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SHAPES_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SHAPES_ECHO=0" TIMEOUT 600)
endfunction()

# shapes_playback_scripts(<prefix> PROGRAM <name> SCRIPTS <dir> DATA <dir>
#                         [FIGURES_FROM_DATA]): one CTest test per <dir>/NAME.txt,
# run through playback and compared byte for byte with <dir>/NAME.expected.
function(shapes_playback_scripts prefix)
  cmake_parse_arguments(ARG "FIGURES_FROM_DATA" "PROGRAM;SCRIPTS;DATA" "" ${ARGN})
  file(GLOB scripts CONFIGURE_DEPENDS ${ARG_SCRIPTS}/*.txt)
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME ${prefix}_${name}
      COMMAND ${CMAKE_COMMAND}
        -DPLAYBACK=$<TARGET_FILE:playback>
        -DPROGRAM=${ARG_PROGRAM}
        -DFIGURES_FROM_DATA=${ARG_FIGURES_FROM_DATA}
        -DSCRIPT=${script}
        -DEXPECTED=${ARG_SCRIPTS}/${name}.expected
        -DDATA=${ARG_DATA}
        -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/playback_${name}
        -P ${PROJECT_SOURCE_DIR}/cmake/run_playback.cmake)
    set_tests_properties(${prefix}_${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SHAPES_ECHO=0" TIMEOUT 120)
  endforeach()
endfunction()
