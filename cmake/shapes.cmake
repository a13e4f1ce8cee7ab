# shapes_library(<target> [SOURCES ...] [DEPS ...]): one static library of
# the SOURCES given, or else of every .cpp below the calling folder except
# tests/ and main.cpp.
function(shapes_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/tests/")
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  endif()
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

# shapes_tests(<target> [SOURCES ...] [DEPS ...]): the GoogleTest files
# SOURCES, or else every .cpp in tests/ of the calling folder, as one test
# executable registered with CTest.
function(shapes_tests target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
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

# shapes_layout_tags(<target> NAMESPACE <ns> HEADER <path> LAYOUTS <file.json> ...):
# the header <path> of typed tag constants (tools/layout_tags), one kit::Tag
# per tag of the layout files in namespace <ns>, generated into the build
# folder and included by <target> (and whatever links it) as "<path>".
function(shapes_layout_tags target)
  cmake_parse_arguments(ARG "" "NAMESPACE;HEADER" "LAYOUTS" ${ARGN})
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(header ${generated}/${ARG_HEADER})
  add_custom_command(OUTPUT ${header}
    COMMAND layout_tags --namespace ${ARG_NAMESPACE} --out ${header} ${ARG_LAYOUTS}
    DEPENDS layout_tags ${ARG_LAYOUTS}
    COMMENT "Tag constants of ${ARG_HEADER}")
  add_custom_target(${target}_layout_tags DEPENDS ${header})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${generated})
  else()
    target_include_directories(${target} PUBLIC ${generated})
  endif()
  add_dependencies(${target} ${target}_layout_tags)
endfunction()

# shapes_program(<Name> [DEPS ...] [LAYOUTS <layout> ...]): the program <Name>
# from the calling folder (programs/README.md):
# - the header programs/<name>/tags.hpp, generated from the layout
#   files figures/<layout>.json (by default figures/<Name>.json): one
#   kit::Tag constant per tag, in namespace <name>::tags;
# - every .cpp of the folder but tests/ in the library <name>_program (the
#   name in lower case), on the program kit and DEPS, with the generated
#       rt::ProgramInfo shapes_program_info_<Name>();
#   which gives <name>::Program::the_program().info() (programs/<name>/program.hpp);
# - the executable <Name>, whose generated main() hands the program's figure
#   module and registration record to the main loop (rt::mclMainhg) with the
#   Qt front end;
# - the GoogleTest files in tests/ as <name>_tests, on the library, the Qt
#   front end and the seam of failing allocations;
# - every tests/scripts/NAME.txt as the test <name>_playback_NAME, run through
#   playback from a copy of tests/data and compared with NAME.expected;
# - the program listed for playback --program <Name> (SHAPES_PROGRAMS).
# The window layout figures/<Name>.json is installed by figures/.
function(shapes_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;LAYOUTS" ${ARGN})
  string(TOLOWER ${name} lower)
  set(lib ${lower}_program)
  if(NOT ARG_LAYOUTS)
    set(ARG_LAYOUTS ${name})
  endif()
  set(layout_files)
  foreach(layout ${ARG_LAYOUTS})
    list(APPEND layout_files ${PROJECT_SOURCE_DIR}/figures/${layout}.json)
  endforeach()
  shapes_library(${lib} DEPS shapes_program_kit ${ARG_DEPS})
  shapes_layout_tags(${lib} NAMESPACE ${lower}::tags HEADER programs/${lower}/tags.hpp LAYOUTS ${layout_files})
  set(info ${CMAKE_CURRENT_BINARY_DIR}/${name}_info.cpp)
  file(CONFIGURE OUTPUT ${info} CONTENT
"// Generated by shapes_program(${name}) in cmake/shapes.cmake: what playback
// and the generated main() call.
#include \"programs/${lower}/program.hpp\"

rt::ProgramInfo shapes_program_info_${name}() { return ${lower}::Program::the_program().info(); }
")
  target_sources(${lib} PRIVATE ${info})
  set_property(GLOBAL APPEND PROPERTY SHAPES_PROGRAMS ${name})
  set_property(GLOBAL APPEND PROPERTY SHAPES_PROGRAM_LIBRARIES ${lib})

  set(main ${CMAKE_CURRENT_BINARY_DIR}/${name}_main.cpp)
  file(CONFIGURE OUTPUT ${main} CONTENT
"// Generated by shapes_program(${name}) in cmake/shapes.cmake.
#include \"gui/main_loop.hpp\"

rt::ProgramInfo shapes_program_info_${name}();

int main(int argc, char** argv) {
    const rt::ProgramInfo program = shapes_program_info_${name}();
    return rt::mclMainhg(argc, argv, program.figure_module, 1, program.record());
}
")
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${lib} shapes_gui)

  shapes_tests(${lower}_tests DEPS ${lib} shapes_gui Qt6::Test shapes_allocation_failure)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts)
    shapes_playback_scripts(${lower}_playback PROGRAM ${name}
      SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts DATA ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  endif()
endfunction()
