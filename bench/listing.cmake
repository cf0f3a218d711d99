# bench_listing: the manager's listing of 200 twelve-megapixel pictures.
add_executable(bench_listing ${CMAKE_CURRENT_LIST_DIR}/ListingBench.cpp)
set_target_properties(bench_listing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(bench_listing PRIVATE pictura_manager_forms pictura_jpegwriter)
pictura_warnings(bench_listing)
