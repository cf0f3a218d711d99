# Decoding the pictures of a package (both stubs): reader + picture decoder.
add_library(pictura_packagepicture STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Packagepicture.h
  ${CMAKE_CURRENT_LIST_DIR}/Packagepicture.cpp)
target_include_directories(pictura_packagepicture PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_packagepicture PUBLIC pictura_package pictura_common Qt6::Gui)
pictura_warnings(pictura_packagepicture)
