# One test executable per tests/<folder>/*_test.cpp, so a test file is built and run on its own.
set(VANTREL_TESTDATA "${CMAKE_SOURCE_DIR}/tests/data")

function(vantrel_add_tests folder)
  cmake_parse_arguments(ARG "QT" "" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
  # Helpers of one folder's tests live in tests/<folder>/support.
  file(GLOB helper_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
  foreach(source IN LISTS test_sources)
    get_filename_component(name "${source}" NAME_WE)
    set(target "${folder}_${name}")
    add_executable(${target} "${source}" ${helper_sources})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} vantrel_test_support GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
    target_compile_definitions(${target} PRIVATE
      VANTREL_TESTDATA="${VANTREL_TESTDATA}"
      VANTREL_BINARY_DIR="${CMAKE_BINARY_DIR}")
    set(props "")
    if(ARG_QT)
      set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder} ${props})
  endforeach()
endfunction()
