# The cells of the thumbnail lists: a picture's frame, and the sign of a
# picture that does not decode.
add_library(pictura_brokenpicture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Brokenpicture.h
  ${CMAKE_CURRENT_LIST_DIR}/Brokenpicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Thumbnailcell.h
  ${CMAKE_CURRENT_LIST_DIR}/Thumbnailcell.cpp)
target_include_directories(pictura_brokenpicture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_brokenpicture PUBLIC Qt6::Gui)
pictura_warnings(pictura_brokenpicture)
