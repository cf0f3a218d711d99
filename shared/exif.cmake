# EXIF reader: labelled rows, the embedded thumbnail, the recorded pixel size.
# Qt-free; libexif stays private to Exif.cpp.
add_library(pictura_exif STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Exif.h
  ${CMAKE_CURRENT_LIST_DIR}/Exif.cpp)
target_include_directories(pictura_exif PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pictura_exif PRIVATE PkgConfig::EXIF pictura_platform_core)
pictura_warnings(pictura_exif)
