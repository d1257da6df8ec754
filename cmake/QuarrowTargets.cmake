# Helpers that keep every target of ours built the same strict way.

function(quarrow_strict target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC 12 reports false -Wrestrict overlaps inside std::string at -O2 (GCC bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# Parsing the Qt or the GoogleTest headers is most of a window or test file's compile time: the
# targets of one kind share a precompiled header of the headers they use most, made by the first.
set(QUARROW_WINDOW_PCH_HEADERS
  <QApplication> <QWidget> <QDialog> <QDialogButtonBox> <QLabel> <QLineEdit> <QPlainTextEdit>
  <QPushButton> <QCheckBox> <QRadioButton> <QComboBox> <QGroupBox> <QListWidget> <QTreeWidget>
  <QHeaderView> <QMenu> <QAction> <QMessageBox> <QVBoxLayout> <QHBoxLayout> <QGridLayout> <QFormLayout>
  <QPainter> <QKeyEvent> <QRegularExpressionValidator> <QTimer> <QPointer> <QString> <QStringList>)
set(QUARROW_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

function(quarrow_shared_pch target kind)
  get_property(owner GLOBAL PROPERTY quarrow_pch_owner_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY quarrow_pch_owner_${kind} ${target})
  endif()
endfunction()

# A logic library made of every .cpp directly in src/<dir> (not its ui/ or qt/ subfolders).
function(quarrow_logic_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    if(ARGN)
      target_link_libraries(${name} INTERFACE ${ARGN})
    endif()
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  if(ARGN)
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
  quarrow_strict(${name})
endfunction()

# A window library made of src/<dir>/*.cpp, linked PUBLIC to the libraries after LINKS and PRIVATE
# to those after PRIVATE_LINKS. Before it compiles, the build checks that its files include of the
# window code only their own folder and the folders after SEES (each as written in an include:
# ui/common, platform/qt).
function(quarrow_ui_library name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SEES;LINKS;PRIVATE_LINKS")
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
  add_library(${name} STATIC ${sources} ${headers})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${arg_LINKS})
  target_link_libraries(${name} PRIVATE ${arg_PRIVATE_LINKS})
  quarrow_strict(${name})
  # A precompiled header serves only files compiled with the same Qt modules' macros (QT_DBUS_LIB).
  set(pch window)
  if(Qt6::DBus IN_LIST arg_PRIVATE_LINKS)
    set(pch window_dbus)
  endif()
  quarrow_shared_pch(${name} ${pch} ${QUARROW_WINDOW_PCH_HEADERS})

  set(allowed ${dir} ${arg_SEES})
  string(REPLACE ";" "|" allowed "${allowed}")
  set(script "${CMAKE_SOURCE_DIR}/cmake/CheckUiIncludes.cmake")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}.includes-checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${CMAKE_COMMAND}" "-DROOT=${CMAKE_SOURCE_DIR}/src" "-DFOLDER=${dir}" "-DALLOWED=${allowed}"
            "-DSTAMP=${stamp}" -P "${script}"
    DEPENDS ${sources} ${headers} "${script}"
    COMMENT "Checking the window includes of src/${dir}"
    VERBATIM)
  add_custom_target(${name}_includes DEPENDS "${stamp}")
  add_dependencies(${name} ${name}_includes)
endfunction()

# A test program's own code: in the optimised build most of its compile time is the optimiser's
# and the debug information's, which a test driver hardly needs. The code under test, in the
# libraries, keeps the build type's flags.
function(quarrow_test_program target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-O1;-g1>")
endfunction()

# One GoogleTest executable per folder tests/<dir>, registered with ctest.
function(quarrow_test_folder dir)
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" name "test_${dir}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  quarrow_strict(${name})
  quarrow_test_program(${name})
  # Qt's targets compile with -fPIC, and a precompiled header serves only files compiled alike: so
  # that a folder may link Qt, every folder does.
  target_compile_options(${name} PRIVATE -fPIC)
  quarrow_shared_pch(${name} test ${QUARROW_TEST_PCH_HEADERS})
  # Through the precompiled header GCC 12 reports false std::string bounds (GCC bug 105651).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
