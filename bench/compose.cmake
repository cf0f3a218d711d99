# bench_compose: time to compose a 12-megapixel photo into a 1920 x 1080 frame.
add_executable(bench_compose ${CMAKE_CURRENT_LIST_DIR}/ComposeBench.cpp)
set_target_properties(bench_compose PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(bench_compose PRIVATE pictura_slideshow)
pictura_warnings(bench_compose)
