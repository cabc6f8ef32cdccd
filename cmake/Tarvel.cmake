# Helpers shared by every library and test folder.

# tarvel_library(<name> [DEPENDS lib...])
# Builds one static library "tarvel_<name>" from every source in the calling folder
# (sub-folders included). New files are picked up without editing this list.
function(tarvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER _sources INCLUDE REGEX "\\.(cpp|h|qrc)$")
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    # Nothing built here yet: an interface library keeps the link graph intact.
    add_library(tarvel_${name} INTERFACE)
    target_include_directories(tarvel_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(tarvel_${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(tarvel_${name} STATIC ${_sources})
  # Re-run moc when the file list changes: with Ninja a header added later is otherwise not
  # seen by an existing build tree (its moc step only watches the headers it already knew).
  set(_list_file ${CMAKE_CURRENT_BINARY_DIR}/tarvel_${name}_sources.txt)
  set(_known "")
  if(EXISTS ${_list_file})
    file(READ ${_list_file} _known)
  endif()
  if(NOT _known STREQUAL "${_sources}")
    file(WRITE ${_list_file} "${_sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/tarvel_${name}_autogen/timestamp)
  endif()
  target_include_directories(tarvel_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(tarvel_${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# tarvel_tests(LIBRARIES lib...)
# Every tst_<name>.cpp in the calling folder becomes one Qt Test program and one CTest test,
# run on the offscreen platform with a shortened time-out cap.
function(tarvel_tests)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  get_filename_component(_folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  foreach(_src ${_tests})
    get_filename_component(_name ${_src} NAME_WE)
    set(_target ${_folder}_${_name})
    add_executable(${_target} ${_src})
    target_link_libraries(${_target} PRIVATE tarvel_testsupport tarvel_resources ${ARG_LIBRARIES} Qt5::Test)
    add_test(NAME ${_folder}.${_name} COMMAND ${_target})
    set_tests_properties(${_folder}.${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;TARVEL_TEST=1"
      TIMEOUT 300)
  endforeach()
endfunction()
