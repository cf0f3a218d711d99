# The stubs' texts (viewer and screen saver) and their font. The Chinese
# texts are a Qt translation built from resources/translations and carried
# inside the stubs, so that a package needs no installed files.
pictura_library(pictura_commstr SOURCES Commstr.h Commstr.cpp PUBLIC Qt6::Gui)
target_compile_definitions(pictura_commstr PUBLIC
  PICTURA_HOME_PAGE="${PICTURA_HOME_PAGE}" PICTURA_SUPPORT_EMAIL="${PICTURA_SUPPORT_EMAIL}")


find_program(PICTURA_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin NO_DEFAULT_PATH)
find_program(PICTURA_LRELEASE NAMES lrelease-qt6 lrelease REQUIRED)
set(stubtexts_source ${PROJECT_SOURCE_DIR}/resources/translations/pictura_stubs_zh_CN.ts)
set(stubtexts_dir ${CMAKE_BINARY_DIR}/translations)
set(stubtexts_qm ${stubtexts_dir}/pictura_stubs_zh_CN.qm)
add_custom_command(OUTPUT ${stubtexts_qm}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stubtexts_dir}
  COMMAND ${PICTURA_LRELEASE} -silent ${stubtexts_source} -qm ${stubtexts_qm}
  DEPENDS ${stubtexts_source}
  COMMENT "Building the stubs' Chinese texts")
qt_add_resources(pictura_commstr stubtexts PREFIX /translations BASE ${stubtexts_dir} FILES ${stubtexts_qm})
