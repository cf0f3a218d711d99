# CPU time per transition step of every effect slot, repaint included.
add_executable(switchpic_bench ${CMAKE_CURRENT_LIST_DIR}/SwitchpicBench.cpp)
set_target_properties(switchpic_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(switchpic_bench PRIVATE pictura_switchpic Qt6::Widgets)
pictura_warnings(switchpic_bench)
