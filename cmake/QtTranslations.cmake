# The window's English: Qt Linguist .ts sources turned into .qm catalogues by
# lrelease and built into the target as resources under :/translations/.
find_program(VANTREL_LRELEASE lrelease HINTS /usr/lib/qt6/bin REQUIRED)

function(vantrel_add_qt_translations target)
  set(catalogues "")
  foreach(ts IN LISTS ARGN)
    get_filename_component(name "${ts}" NAME_WE)
    set(qm "${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm")
    add_custom_command(OUTPUT "${qm}"
      COMMAND "${VANTREL_LRELEASE}" -silent "${CMAKE_CURRENT_SOURCE_DIR}/${ts}" -qm "${qm}"
      DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ts}" VERBATIM)
    list(APPEND catalogues "${qm}")
  endforeach()
  qt_add_resources(${target} "${target}_translations" PREFIX /translations
    BASE "${CMAKE_CURRENT_BINARY_DIR}/translations" FILES ${catalogues})
endfunction()
