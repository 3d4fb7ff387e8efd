# Windows test programs, run by CTest under Wine (the toolchain's emulator).

# Windows programs see the fixture folder through Wine's Z: drive.
string(REPLACE "/" "\\" FIXTURE_DIR_WIN "Z:${FIXTURE_DIR}")
string(REPLACE "/" "\\" DIST_DIR_WIN "Z:${DIST_DIR}")
# Pictures the UI tests take of the windows, kept for people to look at.
string(REPLACE "/" "\\" SCREENSHOT_DIR_WIN "Z:${CMAKE_BINARY_DIR}/screenshots")

# add_wine_test(name SOURCES ... [LIBS ...] [MEDIA] [DISPLAY] [NO_RETRY]): a GoogleTest
# program registered test by test. MEDIA makes it wait for the fixture script; DISPLAY
# marks the tests that open windows (they need the test command's Xvfb); NO_RETRY those
# the test command never runs a second time, whatever their failure looked like (its
# label, no-retry, is for every test whose first result must stand).
function(add_wine_test name)
  cmake_parse_arguments(T "MEDIA;DISPLAY;NO_RETRY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_add_tests(TARGET ${name} SOURCES ${T_SOURCES} TEST_LIST tests)
  # WINEPATH: the player's code links our libraries, which live in the shipped folder.
  set_tests_properties(${tests} PROPERTIES
    ENVIRONMENT "QP_FIXTURES=${FIXTURE_DIR_WIN};QP_DIST=${DIST_DIR_WIN};QP_SCREENSHOTS=${SCREENSHOT_DIR_WIN};WINEPATH=${DIST_DIR_WIN}"
    TIMEOUT 300)
  if(T_MEDIA)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED media)
  endif()
  set(labels)
  if(T_DISPLAY)
    list(APPEND labels display)
  endif()
  if(T_NO_RETRY)
    list(APPEND labels no-retry)
  endif()
  if(labels)
    set_tests_properties(${tests} PROPERTIES LABELS "${labels}")
  endif()
endfunction()
