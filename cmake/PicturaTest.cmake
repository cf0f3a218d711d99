# SPDX-License-Identifier: GPL-3.0-or-later
# pictura_add_test(<name> [QT] SOURCES <files...> LIBS <targets...>)
#
# Builds one GoogleTest program, links the library under test and registers
# every test case with CTest. Tests run headless: offscreen Qt, dummy SDL
# audio, settings in a temporary configuration folder (set by the test
# programs' main(), which also exports PICTURA_BIN_DIR, the programs' folder). With QT the program's
# main() creates a QApplication first (needed to draw text or use widgets).
include(GoogleTest)

function(pictura_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(T_QT)
    set(main pictura_testmain_qt)
  else()
    set(main pictura_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} pictura_testsupport GTest::gtest Threads::Threads)
  pictura_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()
