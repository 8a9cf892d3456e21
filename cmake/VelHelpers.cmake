# vel_test(NAME name SOURCES ... LIBS ...)
# One GoogleTest program per test folder; each TEST becomes its own CTest case.
# Tests find the repository root through VEL_REPO_DIR (see tests/common/TestFiles.h).
function(vel_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vel_test_common GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES TIMEOUT 900)
endfunction()

# vel_test_dir(NAME name LIBS ...): a test program from every *.cpp of the calling folder.
function(vel_test_dir)
  cmake_parse_arguments(T "" "NAME" "LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vel_test(NAME ${T_NAME} SOURCES ${_srcs} LIBS ${T_LIBS})
endfunction()
