# A picture's EXIF rows in a table, for the manager and the viewer.
add_library(pictura_exifview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Exiftable.h
  ${CMAKE_CURRENT_LIST_DIR}/Exiftable.cpp)
target_include_directories(pictura_exifview PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_exifview PUBLIC Qt6::Widgets PRIVATE pictura_exif)
pictura_warnings(pictura_exifview)
