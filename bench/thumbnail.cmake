# Thumbnails: our loader's path against vipsthumbnail and ImageMagick
# (bench/thumbnails.sh).
add_executable(thumbnail_bench ${CMAKE_CURRENT_LIST_DIR}/ThumbnailBench.cpp)
set_target_properties(thumbnail_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(thumbnail_bench PRIVATE pictura_common)
pictura_warnings(thumbnail_bench)

add_executable(make_thumbnail_set ${CMAKE_CURRENT_LIST_DIR}/MakeThumbnailSet.cpp)
set_target_properties(make_thumbnail_set PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(make_thumbnail_set PRIVATE pictura_jpegwriter Qt6::Gui)
pictura_warnings(make_thumbnail_set)
