# The stubs' texts (viewer and screen saver) and their font. The Chinese
# texts are a Qt translation built from resources/translations and carried
# inside the stubs, so that a package needs no installed files.
add_library(pictura_commstr STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Commstr.h
  ${CMAKE_CURRENT_LIST_DIR}/Commstr.cpp)
target_include_directories(pictura_commstr PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_commstr PUBLIC Qt6::Gui)
pictura_warnings(pictura_commstr)
target_compile_definitions(pictura_commstr PUBLIC
  PICTURA_HOME_PAGE="${PICTURA_HOME_PAGE}" PICTURA_SUPPORT_EMAIL="${PICTURA_SUPPORT_EMAIL}")
pictura_add_translations(pictura_commstr stubtexts /translations
  ${PROJECT_SOURCE_DIR}/resources/translations/pictura_stubs_zh_CN.ts)
