# SPDX-License-Identifier: GPL-3.0-or-later
# Brings the list of the manager's texts for translators up to date:
#   cmake -DLUPDATE=<lupdate> -DSOURCE_DIR=<repository> -P lupdate.cmake
# With -DCHECK=ON it changes nothing and fails when the list in the
# repository is not what an update would make of it.
#
# Two files: pictura_manager.ts lists every text; pictura_manager_en.ts holds
# only the texts with a count (%n), whose English singular and plural forms
# the program always carries.
set(sources ${SOURCE_DIR}/manager ${SOURCE_DIR}/platform/core/StringTable.cpp
            ${SOURCE_DIR}/shared/exif/ExifRules.cpp
            ${SOURCE_DIR}/platform/desktop/DesktopSaver.cpp ${SOURCE_DIR}/platform/dialogs/MessageBox.cpp)

# lupdate_list(<file> [options...]): updates <file>, or checks it with CHECK.
function(lupdate_list name)
  set(ts ${SOURCE_DIR}/resources/translations/${name})
  set(target ${ts})
  if(CHECK)
    string(RANDOM LENGTH 8 token)
    set(target ${CMAKE_CURRENT_BINARY_DIR}/${name}-check-${token}.ts)
    file(COPY_FILE ${ts} ${target})
  endif()
  # The manager's own sources, the string table, the EXIF panel's labels, the
  # names of the desktop screen savers it reports and the buttons of message
  # boxes Qt does not have.
  execute_process(
    COMMAND ${LUPDATE} -silent -no-obsolete -locations none -source-language en ${ARGN}
            -tr-function-alias QT_TRANSLATE_NOOP+=PICTURA_TRANSLATE_NOOP
            ${sources} -ts ${target}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed")
  endif()
  if(CHECK)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ts} ${target} RESULT_VARIABLE differs)
    file(REMOVE ${target})
    if(differs)
      message(FATAL_ERROR "resources/translations/${name} misses texts of the code or holds texts "
                          "the code no longer has: run scripts/translations and commit the file")
    endif()
  endif()
endfunction()

lupdate_list(pictura_manager.ts)
lupdate_list(pictura_manager_en.ts -pluralonly -target-language en)
