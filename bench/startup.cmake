# SPDX-License-Identifier: GPL-3.0-or-later
# The start of the programs (bench/startup.sh): the floors it is measured
# against and the clock of a window's first appearance.
pictura_bench(bench_empty_core EmptyCore.cpp Qt6::Core)
pictura_bench(bench_minimal_window MinimalWindow.cpp Qt6::Widgets)
add_executable(first_map FirstMap.c)
set_target_properties(first_map PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_link_libraries(first_map PRIVATE PkgConfig::XCB)
