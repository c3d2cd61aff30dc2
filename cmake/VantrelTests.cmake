# One test executable per tests/<folder>/*_test.cpp, so a test file is built and run on its own.
set(VANTREL_TESTDATA "${CMAKE_SOURCE_DIR}/tests/data")

# The headers every test needs are precompiled once for all folders, and once
# more with Qt for the window's folders: each folder precompiling its own copy
# cost a quarter of a minute of compiler time per Qt folder.
function(vantrel_test_pch target)
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "// Holds precompiled headers shared by the tests.\n")
  endif()
  add_library(${target} STATIC "${anchor}")
  target_link_libraries(${target} PUBLIC GTest::gtest GTest::gmock ${ARGN})
  set(headers <gtest/gtest.h> <string> <vector> <filesystem>)
  if(ARGN)
    # Not <QtTest>: Qt6::Test defines the folder of each test target, which
    # would make the shared header unusable in every other folder.
    list(APPEND headers <QtWidgets>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(vantrel_add_tests folder)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  # Helpers of one folder's tests live in tests/<folder>/support; they are built
  # once, with the headers every test of the folder needs precompiled.
  file(GLOB helper_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  set(common "${folder}_test_common")
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/${common}.cpp")
  if(NOT EXISTS "${anchor}")
    file(WRITE "${anchor}" "// Holds the precompiled headers of this folder's tests.\n")
  endif()
  add_library(${common} STATIC "${anchor}" ${helper_sources})
  target_link_libraries(${common} PUBLIC ${ARG_LIBS} vantrel_test_support GTest::gtest GTest::gmock)
  target_include_directories(${common} PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${common} PUBLIC
    VANTREL_TESTDATA="${VANTREL_TESTDATA}"
    VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(pch vantrel_test_pch)
  if(ARG_QT)
    set(pch vantrel_test_pch_qt)
  endif()
  target_precompile_headers(${common} REUSE_FROM ${pch})

  foreach(source IN LISTS test_sources)
    get_filename_component(name "${source}" NAME_WE)
    set(target "${folder}_${name}")
    add_executable(${target} "${source}")
    target_link_libraries(${target} PRIVATE ${common} GTest::gtest_main)
    target_precompile_headers(${target} REUSE_FROM ${pch})
    set(props "")
    if(ARG_QT)
      set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder} ${props})
  endforeach()
endfunction()
