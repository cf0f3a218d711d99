# The stubs' texts (viewer and screen saver) and their font.
add_library(pictura_commstr STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Commstr.h
  ${CMAKE_CURRENT_LIST_DIR}/Commstr.cpp)
target_include_directories(pictura_commstr PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_commstr PUBLIC Qt6::Gui)
pictura_warnings(pictura_commstr)
target_compile_definitions(pictura_commstr PUBLIC
  PICTURA_HOME_PAGE="${PICTURA_HOME_PAGE}" PICTURA_SUPPORT_EMAIL="${PICTURA_SUPPORT_EMAIL}")
