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
  tarvel_use_pch(tarvel_${name} LIBRARY)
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
    tarvel_use_pch(${_target} TEST)
    add_test(NAME ${_folder}.${_name} COMMAND ${_target})
    set_tests_properties(${_folder}.${_name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=*.debug=false;TARVEL_TEST=1"
      TIMEOUT 300)
  endforeach()
endfunction()

# Precompiled Qt headers, compiled once for the libraries and tools and once more for the test
# programs (whose Qt Test headers read the Gui, Widgets and Network settings); every target
# reuses one of the two. Off by default: with GCC 12 here a precompiled header of these Qt
# headers is 100-150 MB and loading it costs each source about 3 s of processor time, more
# than most of our sources take to compile without it (0.8-1 s for a small one, about 10%
# saved on a large widget source), so a clean build is slower with it.
option(TARVEL_PCH "Precompile the Qt headers shared by every target" OFF)
set(TARVEL_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDateTime> <QtCore/QDebug>
  <QtCore/QDir> <QtCore/QEventLoop> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QList>
  <QtCore/QMap> <QtCore/QMutex> <QtCore/QObject> <QtCore/QPointer>
  <QtCore/QRegularExpression> <QtCore/QSettings> <QtCore/QString> <QtCore/QStringList>
  <QtCore/QThread> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant> <QtCore/QVector>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QFontMetrics> <QtGui/QImage> <QtGui/QKeyEvent>
  <QtGui/QMouseEvent> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QScreen>
  <QtWidgets/QApplication> <QtWidgets/QHBoxLayout> <QtWidgets/QLabel>
  <QtWidgets/QPushButton> <QtWidgets/QScrollBar> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply> <QtNetwork/QNetworkRequest>)
if(TARVEL_PCH AND CMAKE_CXX_COMPILER_LAUNCHER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # ccache caches sources that use a precompiled header only when told what may differ.
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${CMAKE_CXX_COMPILER_LAUNCHER})
  add_compile_options(-fpch-preprocess)
endif()

# tarvel_use_pch(<target> LIBRARY|TEST): the target reuses the shared precompiled header of
# its kind, made on first use.
function(tarvel_use_pch target kind)
  if(NOT TARVEL_PCH)
    return()
  endif()
  string(TOLOWER ${kind} _kind)
  set(_holder tarvel_pch_${_kind})
  if(NOT TARGET ${_holder})
    set(_source ${CMAKE_BINARY_DIR}/${_holder}.cpp)
    if(NOT EXISTS ${_source})
      file(WRITE ${_source} "// Only here to build the shared precompiled header.\n")
    endif()
    add_library(${_holder} STATIC ${_source})
    set_target_properties(${_holder} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    # A header compiled with a Qt module's macro defined serves only sources that define it
    # too: the library header takes the other modules' folders without their macros.
    target_link_libraries(${_holder} PRIVATE Qt5::Core)
    foreach(_module Gui Widgets Network)
      target_include_directories(${_holder} PRIVATE
        $<TARGET_PROPERTY:Qt5::${_module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    set(_headers ${TARVEL_PCH_HEADERS})
    if(_kind STREQUAL "test")
      # Qt Test's own headers read the Gui, Widgets and Network macros, which every test defines.
      target_link_libraries(${_holder} PRIVATE Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Test)
      list(APPEND _headers <QtTest/QtTest> <QtTest/QSignalSpy>)
    endif()
    target_precompile_headers(${_holder} PRIVATE ${_headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_holder})
endfunction()
