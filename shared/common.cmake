# Picture decoding, thumbnails, scaling and placing (Qt Gui + libjpeg-turbo).
add_library(pictura_common STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Common.h
  ${CMAKE_CURRENT_LIST_DIR}/Common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommonJpeg.h
  ${CMAKE_CURRENT_LIST_DIR}/CommonJpeg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Orientation.h
  ${CMAKE_CURRENT_LIST_DIR}/Orientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Thumbcache.h
  ${CMAKE_CURRENT_LIST_DIR}/Thumbcache.cpp)
target_include_directories(pictura_common PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_common
  PUBLIC Qt6::Gui pictura_platform_core pictura_exif
  PRIVATE JPEG::JPEG)
pictura_warnings(pictura_common)
