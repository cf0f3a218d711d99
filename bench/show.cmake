# bench_show: the longest GUI event-loop stall per step of a show of
# 12-megapixel pictures.
add_executable(bench_show ${CMAKE_CURRENT_LIST_DIR}/ShowBench.cpp)
set_target_properties(bench_show PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(bench_show PRIVATE pictura_slideshow pictura_jpegwriter)
pictura_warnings(bench_show)
