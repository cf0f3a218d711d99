# The frame of the programs' About boxes: icon and the two links.
add_library(pictura_aboutbox STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Aboutbox.h
  ${CMAKE_CURRENT_LIST_DIR}/Aboutbox.cpp)
target_include_directories(pictura_aboutbox PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_aboutbox PUBLIC Qt6::Widgets pictura_commstr)
pictura_warnings(pictura_aboutbox)
