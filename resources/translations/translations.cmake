# SPDX-License-Identifier: GPL-3.0-or-later
# Qt translations: the sources (.ts) live in resources/translations, the
# compiled files (.qm) are built by lrelease and carried inside the programs.
find_program(PICTURA_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(PICTURA_LRELEASE NAMES lrelease-qt6 lrelease REQUIRED)
find_program(PICTURA_LUPDATE NAMES lupdate lupdate-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(PICTURA_LUPDATE NAMES lupdate-qt6 lupdate REQUIRED)

# pictura_add_translations(target name prefix sources...): builds each source
# into <name>/<source's base name>.qm and adds them to the target as the
# resource `name` under `prefix`. Without sources it adds nothing.
function(pictura_add_translations target name prefix)
  if(NOT ARGN)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  set(compiled "")
  foreach(source ${ARGN})
    get_filename_component(base ${source} NAME_WE)
    add_custom_command(OUTPUT ${dir}/${base}.qm
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${PICTURA_LRELEASE} -silent ${source} -qm ${dir}/${base}.qm
      DEPENDS ${source}
      COMMENT "Building the translation ${base}")
    list(APPEND compiled ${dir}/${base}.qm)
  endforeach()
  qt_add_resources(${target} ${name} PREFIX ${prefix} BASE ${dir} FILES ${compiled})
endfunction()
