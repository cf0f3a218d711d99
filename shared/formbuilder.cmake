# The dialogs' form building: named controls and Qt layouts.
add_library(pictura_formbuilder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Formbuilder.h
  ${CMAKE_CURRENT_LIST_DIR}/Formbuilder.cpp)
target_include_directories(pictura_formbuilder PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_formbuilder PUBLIC Qt6::Widgets)
pictura_warnings(pictura_formbuilder)
