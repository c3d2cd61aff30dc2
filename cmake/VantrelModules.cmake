# The program's separately loaded modules (platform/modules): built into
# lib/vantrel of the build tree and installed into <libdir>/vantrel, the two
# folders the loader knows. Every target that links the format table depends
# on all of them (vantrel_all_modules), so a program is never built without
# the modules it may load.
set(VANTREL_MODULE_BUILD_DIR "${CMAKE_BINARY_DIR}/lib/vantrel")
# Debian's place for a package's private libraries is its multiarch folder
# (there the package needs no ldconfig call either).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VANTREL_MODULE_INSTALL_DIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/vantrel")
else()
  set(VANTREL_MODULE_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/vantrel")
endif()
file(RELATIVE_PATH VANTREL_MODULE_DIR_FROM_PROGRAM "/${CMAKE_INSTALL_BINDIR}" "/${VANTREL_MODULE_INSTALL_DIR}")
add_custom_target(vantrel_all_modules)

# The static rooms a module is made of are built as position-independent
# code (vantrel_module_room); -fno-semantic-interposition keeps their calls as
# direct as in a program.
function(vantrel_module_room target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()

function(vantrel_add_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vantrel_module_interface ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY "${VANTREL_MODULE_BUILD_DIR}"
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # Only the entry is exported; the rooms built in bind to themselves.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  install(TARGETS ${name} LIBRARY DESTINATION "${VANTREL_MODULE_INSTALL_DIR}"
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  add_dependencies(vantrel_all_modules ${name})
endfunction()
