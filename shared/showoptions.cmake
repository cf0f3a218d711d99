# The show options panel of the options dialogs (manager, viewer, saver).
add_library(pictura_showoptions STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Showvalues.h
  ${CMAKE_CURRENT_LIST_DIR}/Showoptions.h
  ${CMAKE_CURRENT_LIST_DIR}/Showoptions.cpp)
target_include_directories(pictura_showoptions PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_showoptions PUBLIC pictura_formbuilder pictura_commstr pictura_platform Qt6::Widgets)
pictura_warnings(pictura_showoptions)
